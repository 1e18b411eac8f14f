/*
 * Steps the face through x = 4 to 640, then 0.
 */
#include "frontend/title_face.h"

namespace gobix::frontend {

void TitleFace::Timer1_Timer() {
    image1_x_ += kStep;
    if (image1_x_ > kWrap) {
        image1_x_ = 0;
    }
    moved_ = true;
}

}  // namespace gobix::frontend
