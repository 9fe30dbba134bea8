/*
 * Checks that the pacer asks for a frame for settleFrames passes after start and after input, a
 * dish change or a view change, then stays quiet until refreshInterval() has passed, and always
 * asks while the dish iterates.
 */
#include "app/FramePacer.h"

#include <gtest/gtest.h>

namespace {

// The elapsed time passed in most calls; it must be too short for the refresh to ask for a frame
// on its own.
const sf::Time justDrawn = sf::milliseconds(20);

} // namespace

TEST(FramePacer, AnIdleWindowIsDrawnOnlyAfterAChangeAndNowAndThen)
{
    FramePacer pacer;
    // The first frames after start are drawn, then nothing changes.
    for (int i = 0; i < FramePacer::settleFrames; ++i)
        EXPECT_TRUE(pacer.shouldDraw(false, false, false, justDrawn)) << i;
    for (int i = 0; i < 100; ++i)
        EXPECT_FALSE(pacer.shouldDraw(false, false, false, justDrawn)) << i;
    // With nothing changed, an elapsed time of exactly refreshInterval() still asks for a frame.
    EXPECT_TRUE(pacer.shouldDraw(false, false, false, FramePacer::refreshInterval()));

    struct Change {
        const char* name;
        bool input;
        bool dish;
        bool view;
    };
    const Change changes[] = {
        {"input", true, false, false},
        {"a dish that iterated or a page that opened", false, true, false},
        {"a resize", false, false, true},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        EXPECT_TRUE(pacer.shouldDraw(change.input, change.dish, change.view, justDrawn));
        // What the change causes may show a frame or two later.
        for (int i = 1; i < FramePacer::settleFrames; ++i)
            EXPECT_TRUE(pacer.shouldDraw(false, false, false, justDrawn)) << i;
        // The pacer is idle again, so the next change in the table starts from a quiet pacer.
        EXPECT_FALSE(pacer.shouldDraw(false, false, false, justDrawn));
    }
}

TEST(FramePacer, AnIteratingDishIsDrawnEveryPass)
{
    FramePacer pacer;
    for (int i = 0; i < 200; ++i)
        EXPECT_TRUE(pacer.shouldDraw(false, true, false, justDrawn)) << i;
}
