// Where a dialog goes on screens of every size: its design size where that fits, else the
// available area less the window manager's frame, never off the top or left edge.
#include <gtest/gtest.h>

#include "app/dialogs/WindowFit.h"
#include "support/QtPrint.h"

TEST(WindowFit, KeepsTheDesignSizeWhereItFitsAndShrinksToTheScreenElsewhere) {
    const QMargins frame(1, 19, 1, 5);  // a title bar and thin borders
    const QSize least(400, 250);
    const struct {
        const char* what;
        QSize wanted;
        QRect available;
        QSize client;
        QPoint frameAt;
    } cases[] = {
        {"roomy screen: design size, centred",
         {800, 600},
         {0, 0, 1280, 800},
         {800, 600},
         {239, 88}},
        {"800x600: the frame must fit too", {800, 600}, {0, 0, 800, 600}, {798, 576}, {0, 0}},
        {"1920x1080 at 200 %: 960x540 logical", {800, 600}, {0, 0, 960, 540}, {800, 516}, {79, 0}},
        {"a panel takes the top of the screen", {800, 600}, {0, 30, 800, 570}, {798, 546}, {0, 30}},
        {"portrait screen, portrait design", {480, 640}, {0, 0, 600, 900}, {480, 640}, {59, 118}},
        {"second screen to the right", {800, 600}, {1280, 0, 1024, 768}, {800, 600}, {1391, 72}},
        {"smaller than the controls need: least size, top-left on screen",
         {800, 600},
         {0, 0, 320, 240},
         {400, 250},
         {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowFit fit = fitWindow(c.wanted, least, c.available, frame);
        EXPECT_EQ(fit.clientSize, c.client);
        EXPECT_EQ(fit.framePosition, c.frameAt);
    }
}
