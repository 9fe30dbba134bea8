#pragma once

// Where each piece of the widget theme lies in icons.png. The atlas
// generator paints every piece inside its rectangle and the form cuts the
// same rectangles out, so both read them from here and cannot drift apart.
// Middle rectangles are relative to their piece and tell the form which part
// stretches (see the widget-file notes on Middle).
namespace atlas {

// A rectangle of the image in pixels.
struct Rect {
    int x;
    int y;
    int width;
    int height;
};

constexpr int imageWidth = 384;
constexpr int imageHeight = 465;

// Tabs: rounded on top, open at the bottom; caps of 16 keep their shape.
constexpr Rect tab{0, 0, 60, 32};
constexpr Rect selectedTab{0, 32, 60, 32};
constexpr Rect tabMiddle{16, 0, 28, 32};

// The drop-down arrow of a combo box.
constexpr Rect comboArrow{60, 0, 32, 32};
constexpr Rect comboArrowHover{60, 32, 32, 32};

// The six images of a check box or radio button, in the order the atlas
// paints them; the focused ones are rings drawn over the others.
struct ToggleImages {
    Rect unchecked;
    Rect checked;
    Rect uncheckedHover;
    Rect checkedHover;
    Rect uncheckedFocused;
    Rect checkedFocused;
};

// One row of 32 x 32 toggle images from x = 92 on.
constexpr ToggleImages toggleRow(int y) {
    return {{92, y, 32, 32}, {124, y, 32, 32}, {156, y, 32, 32},
            {188, y, 32, 32}, {220, y, 32, 32}, {252, y, 32, 32}};
}

constexpr ToggleImages checkBox = toggleRow(0);
constexpr ToggleImages radioButton = toggleRow(32);

// Push buttons; caps of 10 on both sides.
constexpr Rect button{0, 64, 45, 50};
constexpr Rect buttonHover{45, 64, 45, 50};
constexpr Rect buttonDown{90, 64, 45, 50};
constexpr Rect buttonFocused{135, 64, 45, 50};
constexpr Rect buttonMiddle{10, 0, 25, 50};

// Edit boxes; caps of 15.
constexpr Rect editBox{0, 114, 60, 40};
constexpr Rect editBoxHover{60, 114, 60, 40};
constexpr Rect editBoxFocused{120, 114, 60, 40};
constexpr Rect editBoxMiddle{15, 0, 30, 40};

// The background of text boxes and the combo box list: nine slices of 16.
constexpr Rect textBoxBackground{0, 154, 48, 48};
constexpr Rect textBoxBackgroundMiddle{16, 16, 16, 16};

// The title bar of child windows; caps of 25.
constexpr Rect titleBar{48, 154, 75, 25};
constexpr Rect titleBarMiddle{25, 0, 25, 25};

// A title-bar button in its three states.
struct TitleButtonImages {
    Rect normal;
    Rect hover;
    Rect down;
};

constexpr TitleButtonImages closeButton{{48, 179, 15, 15}, {63, 179, 15, 15}, {78, 179, 15, 15}};
constexpr TitleButtonImages maximizeButton{{48, 194, 15, 15}, {63, 194, 15, 15}, {78, 194, 15, 15}};
constexpr TitleButtonImages minimizeButton{{93, 194, 15, 15}, {108, 194, 15, 15}, {123, 194, 15, 15}};

// Scrollbar pieces, 20 x 20. The arrows are painted 19 high in their square;
// their middles leave out the empty row.
constexpr Rect scrollTrack{123, 154, 20, 20};
constexpr Rect scrollTrackHover{123, 174, 20, 20};
constexpr Rect scrollThumb{143, 154, 20, 20};
constexpr Rect scrollThumbHover{143, 174, 20, 20};
constexpr Rect scrollArrowUp{163, 154, 20, 20};
constexpr Rect scrollArrowUpHover{183, 154, 20, 20};
constexpr Rect scrollArrowUpMiddle{0, 0, 20, 19};
constexpr Rect scrollArrowDown{163, 174, 20, 20};
constexpr Rect scrollArrowDownHover{183, 174, 20, 20};
constexpr Rect scrollArrowDownMiddle{0, 1, 20, 19};

// Slider: an upright track with caps of 15, and a round thumb.
constexpr Rect sliderTrack{203, 150, 20, 45};
constexpr Rect sliderTrackHover{223, 150, 20, 45};
constexpr Rect sliderTrackMiddle{0, 15, 20, 15};
constexpr Rect sliderThumb{243, 150, 30, 30};

// The cell pairs of the Blue/Yellow page, 128 x 64: two cells in contact,
// a cell beside the medium, or one cell facing itself.
constexpr Rect blueSelf{0, 209, 128, 64};
constexpr Rect blueBlue{0, 273, 128, 64};
constexpr Rect blueMedium{0, 337, 128, 64};
constexpr Rect yellowSelf{128, 209, 128, 64};
constexpr Rect yellowYellow{128, 273, 128, 64};
constexpr Rect yellowMedium{128, 337, 128, 64};
constexpr Rect blueYellow{0, 401, 128, 64};

// A cell with a measuring arrow, 64 x 64.
constexpr Rect blueSize{128, 401, 64, 64};
constexpr Rect yellowSize{192, 401, 64, 64};

// The swatches of the five field values, 64 x 64.
constexpr Rect fieldSwatches[5] = {
    {256, 209, 64, 64}, {256, 273, 64, 64}, {256, 337, 64, 64}, {256, 401, 64, 64}, {320, 209, 64, 64},
};

} // namespace atlas
