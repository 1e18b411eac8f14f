// The About box, opened and answered a hundred times through the "KC" button, leaves the
// program's memory as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <fstream>

#include "shell/form1.h"
#include "shell/sound_output.h"

namespace gobix {
namespace {

class Silence : public SoundOutput {
  public:
    int execute(std::string_view) override { return 0; }
    void beep() override {}
};

// Room for allocator noise; a box that stayed behind would cost far more than this each time.
constexpr long kMarginKib = 512;

long resident_kib() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * ::sysconf(_SC_PAGESIZE) / 1024;
}

TEST(AboutBoxMemory, AHundredBoxesTakeNoMoreMemory) {
    Silence silence;
    Form1 window(0, silence);
    window.show();
    int answered = 0;
    // The box is modal: a timer in its own event loop reads it and presses its OK button.
    QTimer answerer;
    answerer.setInterval(1);
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        auto* box = window.findChild<QMessageBox*>();
        if (box != nullptr && box->isVisible()) {
            EXPECT_TRUE(box->text().contains(QStringLiteral("ÉQUIPE Gobix")));
            box->button(QMessageBox::Ok)->click();
            ++answered;
        }
    });
    answerer.start();
    const auto open_boxes = [&](int count) {
        for (int i = 0; i < count; ++i) {
            window.about_button()->click();
        }
    };

    open_boxes(10);  // fonts, styles and caches are made on the first boxes
    const long before = resident_kib();
    open_boxes(100);
    const long after = resident_kib();
    std::printf("[ measured ] resident after 10 boxes: %ld KiB, after 100 more: %ld KiB (%+ld)\n",
                before, after, after - before);
    EXPECT_EQ(answered, 110);
#ifdef GOBIX_SANITIZED_ALLOCATOR
    GTEST_SKIP() << "resident memory means nothing under AddressSanitizer's allocator; "
                    "LeakSanitizer checks the boxes at exit";
#endif
    EXPECT_LE(after - before, kMarginKib) << "memory grew with the boxes";
}

}  // namespace
}  // namespace gobix
