/*
 * Decodes the XPM arrays compiled in here into images at the first request and hands out
 * references to those same images from then on. The accessors reach them through decoded(), by
 * position in one array, so the order of its initialisers, the values of Picture and the offsets
 * from kFace have to agree. every_picture() goes through the accessors too and copies no pixels.
 */
#include "pictures/artwork.h"

#include <array>

#include "pictures/xpm.h"

namespace gobix::pictures {

namespace {

// NOLINTBEGIN: the XPM files are C arrays as drawing programs write them.
#include "assets/face.xpm"
#include "assets/icon/gobix-16.xpm"
#include "assets/icon/gobix-32-mono.xpm"
#include "assets/icon/gobix-32.xpm"
#include "assets/tiles/bonus1.xpm"
#include "assets/tiles/bonus2.xpm"
#include "assets/tiles/bonus3.xpm"
#include "assets/tiles/bonus4.xpm"
#include "assets/tiles/dot.xpm"
#include "assets/tiles/floor.xpm"
#include "assets/tiles/head1.xpm"
#include "assets/tiles/head2.xpm"
#include "assets/tiles/head3.xpm"
#include "assets/tiles/player.xpm"
#include "assets/tiles/wall.xpm"
// NOLINTEND

struct Decoded {
    // In the order of Picture, then the face and the icons.
    std::array<Image, kPictureCount + 4> images = {
        decode_xpm(wall_xpm),     decode_xpm(floor_xpm),         decode_xpm(dot_xpm),
        decode_xpm(player_xpm),   decode_xpm(head1_xpm),         decode_xpm(head2_xpm),
        decode_xpm(head3_xpm),    decode_xpm(bonus1_xpm),        decode_xpm(bonus2_xpm),
        decode_xpm(bonus3_xpm),   decode_xpm(bonus4_xpm),        decode_xpm(face_xpm),
        decode_xpm(gobix_32_xpm), decode_xpm(gobix_32_mono_xpm), decode_xpm(gobix_16_xpm),
    };
};

// The static is built at the first call. If a picture fails to decode, the exception reaches the
// caller and the next call starts over.
const Decoded& decoded() {
    static const Decoded pictures;
    return pictures;
}

// The tiles take the indices below kPictureCount, so with eleven tiles the face is at 11 and the
// icons at 12, 13 and 14.
constexpr int kFace = kPictureCount;

}  // namespace

const Image& tile(Picture p) {
    return decoded().images[static_cast<int>(p)];
}

const Image& face() {
    return decoded().images[kFace];
}

const Image& icon32() {
    return decoded().images[kFace + 1];
}

const Image& icon32_mono() {
    return decoded().images[kFace + 2];
}

const Image& icon16() {
    return decoded().images[kFace + 3];
}

// The entries refer to images inside decoded(), which is complete before this array is, and so is
// destroyed after it.
std::span<const Artwork> every_picture() {
    static const std::array<Artwork, kPictureCount + 4> pictures = {{
        {"tiles/wall.xpm", tile(Picture::Image_Mur)},
        {"tiles/floor.xpm", tile(Picture::Image_sol)},
        {"tiles/dot.xpm", tile(Picture::Image_gomme_bleue)},
        {"tiles/player.xpm", tile(Picture::image_gobix)},
        {"tiles/head1.xpm", tile(Picture::Image_tete1)},
        {"tiles/head2.xpm", tile(Picture::Image_tete2)},
        {"tiles/head3.xpm", tile(Picture::Image_tete3)},
        {"tiles/bonus1.xpm", tile(Picture::Image_bonus1)},
        {"tiles/bonus2.xpm", tile(Picture::Image_bonus2)},
        {"tiles/bonus3.xpm", tile(Picture::Image_bonus3)},
        {"tiles/bonus4.xpm", tile(Picture::Image_bonus4)},
        {"face.xpm", face()},
        {"icon/gobix-32.xpm", icon32()},
        {"icon/gobix-32-mono.xpm", icon32_mono()},
        {"icon/gobix-16.xpm", icon16()},
    }};
    return pictures;
}

}  // namespace gobix::pictures
