/*
 * Writes the whole form as widget-file text to one stream. buildForm emits the shared renderers
 * first, then each top-level panel, tab strip, dialog, window and text box in a fixed order that
 * is also their stacking order. Small emitters (line, property, open, close) do all indentation,
 * so nesting depends only on the depth passed down. Widget helpers build on them and either point
 * at a shared renderer by "&name" or write an inline Renderer block when a widget needs its own
 * colour or texture. Atlas rectangles come from AtlasLayout and column geometry from
 * ControlColumn, so positions and textures follow those two headers.
 */
#include "ui/FormText.h"

#include "ui/AtlasLayout.h"
#include "ui/ControlColumn.h"
#include "ui/WidgetNames.h"

#include <string>

namespace {

// The form is written through these helpers so that the widgets of one kind
// read alike; what they emit is plain widget-file text.

std::string indent(int depth) { return std::string(static_cast<std::size_t>(depth) * 4, ' '); }

// Every emitted line passes through here: four spaces per depth level, the text, then a newline. A
// depth of 2 gives eight leading spaces.
void line(std::ostream& out, int depth, const std::string& text) { out << indent(depth) << text << '\n'; }

// Writes "key = value;" with the value exactly as given, so text values must already have gone
// through quoted(). property(out, 1, "TextSize", "13") writes "    TextSize = 13;".
void property(std::ostream& out, int depth, const std::string& key, const std::string& value) {
    line(out, depth, key + " = " + value + ";");
}

// Writes "header {" at the given depth. Every open needs a matching close at the same depth, or
// the braces of the file no longer nest.
void open(std::ostream& out, int depth, const std::string& header) { line(out, depth, header + " {"); }

void close(std::ostream& out, int depth) { line(out, depth, "}"); }

// Wraps text in double quotes, putting a backslash before each backslash or quote and turning a
// newline into the two characters \n. Other characters pass through unchanged, so a label text of
// two lines stays on one output line.
std::string quoted(const std::string& text) {
    std::string result = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') {
            result += '\\';
            result += c;
        } else if (c == '\n') {
            result += "\\n";
        } else {
            result += c;
        }
    }
    return result + "\"";
}

// The four fields joined with ", " in x, y, width, height order; atlas::tab {0, 0, 60, 32} gives
// "0, 0, 60, 32".
std::string numbers(const atlas::Rect& rect) {
    return std::to_string(rect.x) + ", " + std::to_string(rect.y) + ", " + std::to_string(rect.width) + ", " +
           std::to_string(rect.height);
}

// A piece of the theme atlas, stretched as a whole.
std::string texture(const atlas::Rect& part) { return "\"icons.png\" Part(" + numbers(part) + ")"; }

// A piece of the theme atlas of which only middle stretches.
std::string texture(const atlas::Rect& part, const atlas::Rect& middle) {
    // Appends the middle rectangle, which is relative to the part. texture(atlas::tab,
    // atlas::tabMiddle) gives "icons.png" Part(0, 0, 60, 32) Middle(16, 0, 28, 32).
    return texture(part) + " Middle(" + numbers(middle) + ")";
}

// Booleans are written as the words true and false.
std::string yesNo(bool value) { return value ? "true" : "false"; }

// ---- renderer bodies ----

void scrollbarSection(std::ostream& out, int depth) {
    // A nested scrollbar block whose properties sit one level deeper. The down arrows use a middle
    // starting at y = 1 and the up arrows one starting at y = 0, both 19 high, while thumb and
    // track stretch whole.
    open(out, depth, "scrollbar");
    property(out, depth + 1, "texturearrowdown", texture(atlas::scrollArrowDown, atlas::scrollArrowDownMiddle));
    property(out, depth + 1, "texturearrowdownhover",
             texture(atlas::scrollArrowDownHover, atlas::scrollArrowDownMiddle));
    property(out, depth + 1, "texturearrowup", texture(atlas::scrollArrowUp, atlas::scrollArrowUpMiddle));
    property(out, depth + 1, "texturearrowuphover", texture(atlas::scrollArrowUpHover, atlas::scrollArrowUpMiddle));
    property(out, depth + 1, "texturethumb", texture(atlas::scrollThumb));
    property(out, depth + 1, "texturethumbhover", texture(atlas::scrollThumbHover));
    property(out, depth + 1, "texturetrack", texture(atlas::scrollTrack));
    property(out, depth + 1, "texturetrackhover", texture(atlas::scrollTrackHover));
    close(out, depth);
}

// Radio buttons and check boxes.
void toggleBody(std::ostream& out, int depth, const atlas::ToggleImages& images) {
    // One body serves both toggle kinds; only the six-image row differs (check boxes y = 0, radio
    // buttons y = 32). The disabled textures are None.
    property(out, depth, "textcolor", "rgb(190, 190, 190)");
    property(out, depth, "textcolorhover", "rgb(250, 250, 250)");
    property(out, depth, "texturechecked", texture(images.checked));
    property(out, depth, "texturecheckeddisabled", "None");
    property(out, depth, "texturecheckedfocused", texture(images.checkedFocused));
    property(out, depth, "texturecheckedhover", texture(images.checkedHover));
    property(out, depth, "textureunchecked", texture(images.unchecked));
    property(out, depth, "textureuncheckeddisabled", "None");
    property(out, depth, "textureuncheckedfocused", texture(images.uncheckedFocused));
    property(out, depth, "textureuncheckedhover", texture(images.uncheckedHover));
}

// The thumb has no hover image. The track's two states share one middle, rows 15 to 29 of the
// 45-high piece, so only that band stretches.
void sliderBody(std::ostream& out, int depth) {
    property(out, depth, "texturethumb", texture(atlas::sliderThumb));
    property(out, depth, "texturethumbhover", "None");
    property(out, depth, "texturetrack", texture(atlas::sliderTrack, atlas::sliderTrackMiddle));
    property(out, depth, "texturetrackhover", texture(atlas::sliderTrackHover, atlas::sliderTrackMiddle));
}

void tabsBody(std::ostream& out, int depth) {
    // Selected and normal tabs share tabMiddle, so the 16-pixel caps of both keep their shape at
    // any tab width.
    property(out, depth, "distancetoside", "8");
    property(out, depth, "selectedtextcolor", "White");
    property(out, depth, "textcolor", "rgb(190, 190, 190)");
    property(out, depth, "texturedisabledtab", "None");
    property(out, depth, "textureselectedtab", texture(atlas::selectedTab, atlas::tabMiddle));
    property(out, depth, "texturetab", texture(atlas::tab, atlas::tabMiddle));
}

// A title button as its own nested block named after the button, holding the normal, down and
// hover images.
void titleButton(std::ostream& out, int depth, const std::string& name, const atlas::TitleButtonImages& images) {
    open(out, depth, name);
    property(out, depth + 1, "texture", texture(images.normal));
    property(out, depth + 1, "texturedown", texture(images.down));
    property(out, depth + 1, "texturehover", texture(images.hover));
    close(out, depth);
}

// Window properties come first, then the three nested title-button blocks at the same depth. The
// buttons a window actually shows are set per window by its TitleButtons property.
void childWindowBody(std::ostream& out, int depth) {
    property(out, depth, "backgroundcolor", "rgb(80, 80, 80)");
    property(out, depth, "bordercolor", "Black");
    property(out, depth, "borders", "(1, 1, 1, 1)");
    property(out, depth, "distancetoside", "5");
    property(out, depth, "paddingbetweenbuttons", "2");
    property(out, depth, "showtextontitlebuttons", "false");
    property(out, depth, "texturebackground", "None");
    property(out, depth, "texturetitlebar", texture(atlas::titleBar, atlas::titleBarMiddle));
    property(out, depth, "titlecolor", "rgb(190, 190, 190)");
    titleButton(out, depth, "closebutton", atlas::closeButton);
    titleButton(out, depth, "maximizebutton", atlas::maximizeButton);
    titleButton(out, depth, "minimizebutton", atlas::minimizeButton);
}

void editBoxBody(std::ostream& out, int depth) {
    property(out, depth, "caretcolor", "rgb(110, 110, 255)");
    property(out, depth, "defaulttextcolor", "rgb(120, 120, 120)");
    property(out, depth, "padding", "(6, 4, 6, 4)");
    property(out, depth, "selectedtextbackgroundcolor", "rgb(10, 110, 255)");
    property(out, depth, "selectedtextcolor", "White");
    property(out, depth, "textcolor", "rgb(190, 190, 190)");
    property(out, depth, "texture", texture(atlas::editBox, atlas::editBoxMiddle));
    property(out, depth, "texturedisabled", "None");
    property(out, depth, "texturefocused", texture(atlas::editBoxFocused, atlas::editBoxMiddle));
    property(out, depth, "texturehover", texture(atlas::editBoxHover, atlas::editBoxMiddle));
}

// The text colour is a parameter so that inline label renderers reuse this body with their own
// colour. It carries a scrollbar section even though label() sets ScrollbarPolicy to Never.
void labelBody(std::ostream& out, int depth, const std::string& textColor) {
    property(out, depth, "backgroundcolor", "Transparent");
    property(out, depth, "textcolor", textColor);
    scrollbarSection(out, depth);
}

// All four states share buttonMiddle, which stretches x 10 to 34 and keeps the 10-pixel caps.
// Disabled buttons get no texture.
void buttonBody(std::ostream& out, int depth) {
    property(out, depth, "textcolor", "rgb(190, 190, 190)");
    property(out, depth, "textcolorhover", "rgb(250, 250, 250)");
    property(out, depth, "texture", texture(atlas::button, atlas::buttonMiddle));
    property(out, depth, "texturedisabled", "None");
    property(out, depth, "texturedown", texture(atlas::buttonDown, atlas::buttonMiddle));
    property(out, depth, "texturefocused", texture(atlas::buttonFocused, atlas::buttonMiddle));
    property(out, depth, "texturehover", texture(atlas::buttonHover, atlas::buttonMiddle));
}

void panelBody(std::ostream& out, int depth) {
    property(out, depth, "backgroundcolor", "rgb(80, 80, 80)");
    property(out, depth, "texturebackground", "None");
}

// Like labelBody, the colour is a parameter. The shared text-box renderer passes a green tint, and
// inline renderers pass their own.
void textBoxBody(std::ostream& out, int depth, const std::string& textColor) {
    property(out, depth, "caretcolor", "rgb(110, 110, 255)");
    property(out, depth, "padding", "(3, 3, 3, 3)");
    property(out, depth, "selectedtextbackgroundcolor", "rgb(10, 110, 255)");
    property(out, depth, "selectedtextcolor", "White");
    property(out, depth, "textcolor", textColor);
    property(out, depth, "texturebackground", texture(atlas::textBoxBackground, atlas::textBoxBackgroundMiddle));
    scrollbarSection(out, depth);
}

// Used only inline, by the manual-placement combo box. Its drop-down list is a nested listbox
// block at depth + 1 with its own scrollbar section one level below that.
void comboBoxBody(std::ostream& out, int depth) {
    property(out, depth, "padding", "(3, 3, 3, 3)");
    property(out, depth, "textcolor", "rgb(190, 190, 190)");
    property(out, depth, "texturearrow", texture(atlas::comboArrow));
    property(out, depth, "texturearrowhover", texture(atlas::comboArrowHover));
    property(out, depth, "texturebackground", texture(atlas::textBoxBackground, atlas::textBoxBackgroundMiddle));
    open(out, depth, "listbox");
    property(out, depth + 1, "backgroundcolorhover", "rgb(100, 100, 100)");
    property(out, depth + 1, "selectedbackgroundcolor", "rgb(10, 110, 255)");
    property(out, depth + 1, "selectedbackgroundcolorhover", "rgb(30, 150, 255)");
    property(out, depth + 1, "selectedtextcolor", "White");
    property(out, depth + 1, "textcolor", "rgb(190, 190, 190)");
    property(out, depth + 1, "textcolorhover", "rgb(250, 250, 250)");
    property(out, depth + 1, "texturebackground", texture(atlas::textBoxBackground, atlas::textBoxBackgroundMiddle));
    scrollbarSection(out, depth + 1);
    close(out, depth);
}

// The shared renderers, one per kind of widget with a common look. Widgets
// refer to them by these names; a widget with a look of its own carries an
// inline renderer instead.
const char* const radioButtonLook = "RadioButton";
const char* const sliderLook = "Slider";
const char* const checkBoxLook = "CheckBox";
const char* const tabsLook = "Tabs";
const char* const childWindowLook = "ChildWindow";
const char* const editBoxLook = "EditBox";
const char* const labelLook = "Label";
const char* const buttonLook = "Button";
const char* const panelLook = "Panel";
const char* const textBoxLook = "TextBox";

// Writes "Renderer.<name> {", the body at depth 1 and the closing brace at depth 0. The body must
// take only a stream and a depth, so bodies with more parameters are wrapped in captureless
// lambdas, which convert to this function pointer.
void sharedRenderer(std::ostream& out, const char* name, void (*body)(std::ostream&, int)) {
    open(out, 0, std::string("Renderer.") + name);
    body(out, 1);
    close(out, 0);
}

// The value of a "renderer" property that uses a shared renderer.
std::string sharedLook(const char* name) { return std::string("&") + name; }

// buildForm calls this first, so each renderer block precedes every widget that refers to it. Both
// toggle renderers come from toggleBody and differ only in their atlas row.
void sharedRenderers(std::ostream& out) {
    sharedRenderer(out, radioButtonLook, [](std::ostream& o, int d) { toggleBody(o, d, atlas::radioButton); });
    sharedRenderer(out, sliderLook, sliderBody);
    sharedRenderer(out, checkBoxLook, [](std::ostream& o, int d) { toggleBody(o, d, atlas::checkBox); });
    sharedRenderer(out, tabsLook, tabsBody);
    sharedRenderer(out, childWindowLook, childWindowBody);
    sharedRenderer(out, editBoxLook, editBoxBody);
    sharedRenderer(out, labelLook, [](std::ostream& o, int d) { labelBody(o, d, "rgb(190, 190, 190)"); });
    sharedRenderer(out, buttonLook, buttonBody);
    sharedRenderer(out, panelLook, panelBody);
    // Shared text boxes get a green-tinted text colour while shared labels use grey. A text box
    // wanting any other colour needs an inline renderer through TextBoxLook::textColor.
    sharedRenderer(out, textBoxLook, [](std::ostream& o, int d) { textBoxBody(o, d, "rgb(190, 255, 190)"); });
}

// ---- widgets ----

void placed(std::ostream& out, int depth, const std::string& position, const std::string& size) {
    // Position and size strings are written verbatim, so fractional sizes such as "(107.2, 18)"
    // reach the file unchanged.
    property(out, depth, "Position", position);
    property(out, depth, "Size", size);
}

void button(std::ostream& out, int depth, const std::string& name, const std::string& position,
            const std::string& size, const std::string& text) {
    // Every button gets text size 13 and the shared button renderer. Only position, size and text
    // vary.
    open(out, depth, "Button." + name);
    placed(out, depth + 1, position, size);
    property(out, depth + 1, "Text", quoted(text));
    property(out, depth + 1, "TextSize", "13");
    property(out, depth + 1, "renderer", sharedLook(buttonLook));
    close(out, depth);
}

// Radio buttons and check boxes.
void toggle(std::ostream& out, int depth, const std::string& type, const std::string& name,
            const std::string& position, const std::string& size, const std::string& text, int textSize) {
    // The type string is both the widget header prefix and the renderer choice. Anything other
    // than "RadioButton" gets the check-box look. An empty text omits the Text property, as for
    // the manual-placement check box.
    open(out, depth, type + "." + name);
    placed(out, depth + 1, position, size);
    if (!text.empty())
        property(out, depth + 1, "Text", quoted(text));
    property(out, depth + 1, "TextSize", std::to_string(textSize));
    property(out, depth + 1, "renderer", sharedLook(type == "RadioButton" ? radioButtonLook : checkBoxLook));
    close(out, depth);
}

void radio(std::ostream& out, int depth, const std::string& name, const std::string& position,
           const std::string& size, const std::string& text, int textSize) {
    toggle(out, depth, "RadioButton", name, position, size, text, textSize);
}

void check(std::ostream& out, int depth, const std::string& name, const std::string& position,
           const std::string& size, const std::string& text, int textSize) {
    toggle(out, depth, "CheckBox", name, position, size, text, textSize);
}

void slider(std::ostream& out, int depth, const std::string& name, const std::string& position,
            const std::string& size, const std::string& minimum, const std::string& maximum,
            const std::string& step, const std::string& value) {
    // Limits and step are strings written as given, Maximum before Minimum, so non-integer steps
    // such as "0.25" or "0.5" go out exactly as passed.
    open(out, depth, "Slider." + name);
    placed(out, depth + 1, position, size);
    property(out, depth + 1, "ChangeValueOnScroll", "true");
    property(out, depth + 1, "InvertedDirection", "false");
    property(out, depth + 1, "Maximum", maximum);
    property(out, depth + 1, "Minimum", minimum);
    property(out, depth + 1, "Step", step);
    property(out, depth + 1, "Value", value);
    property(out, depth + 1, "renderer", sharedLook(sliderLook));
    close(out, depth);
}

// A default LabelLook gives a left-aligned label that takes mouse events, is visible and uses the
// shared label renderer.
struct LabelLook {
    bool centred = false;
    bool mouseTransparent = false;
    bool hidden = false;
    std::string textColor;  // empty: the shared label renderer
};

void label(std::ostream& out, int depth, const std::string& name, const std::string& position,
           const std::string& size, const std::string& text, int textSize, const LabelLook& look = {}) {
    open(out, depth, "Label." + name);
    placed(out, depth + 1, position, size);
    // Each optional property below is written only when its flag is set. The widget file then
    // relies on the widget's own defaults for alignment, mouse handling and visibility.
    property(out, depth + 1, "Text", quoted(text));
    property(out, depth + 1, "TextSize", std::to_string(textSize));
    property(out, depth + 1, "ScrollbarPolicy", "Never");
    if (look.centred)
        property(out, depth + 1, "HorizontalAlignment", "Center");
    if (look.mouseTransparent)
        property(out, depth + 1, "IgnoreMouseEvents", "true");
    if (look.hidden)
        property(out, depth + 1, "Visible", "false");
    // An empty colour points at the shared renderer. Otherwise an inline Renderer block two levels
    // deep repeats labelBody with that colour, scrollbar section included.
    if (look.textColor.empty()) {
        property(out, depth + 1, "renderer", sharedLook(labelLook));
    } else {
        open(out, depth + 1, "Renderer");
        labelBody(out, depth + 2, look.textColor);
        close(out, depth + 1);
    }
    close(out, depth);
}

// A centred look whose mouse and visibility flags can also be set. Its colour stays empty, so the
// label keeps the shared renderer.
LabelLook centred(bool mouseTransparent = false, bool hidden = false) {
    LabelLook look;
    look.centred = true;
    look.mouseTransparent = mouseTransparent;
    look.hidden = hidden;
    return look;
}

// A coloured look; it never sets mouseTransparent, so such labels still take mouse events.
LabelLook colored(const std::string& textColor, bool centredText = false, bool hidden = false) {
    LabelLook look;
    look.centred = centredText;
    look.hidden = hidden;
    look.textColor = textColor;
    return look;
}

void picture(std::ostream& out, int depth, const std::string& name, const std::string& position,
             const std::string& size, const atlas::Rect& part, bool transparent, bool mouseTransparent = false) {
    // Each picture shows its own atlas part, so it always carries an inline renderer rather than a
    // shared one. The texture stretches whole, with no middle.
    open(out, depth, "Picture." + name);
    placed(out, depth + 1, position, size);
    if (mouseTransparent)
        property(out, depth + 1, "IgnoreMouseEvents", "true");
    open(out, depth + 1, "Renderer");
    property(out, depth + 2, "texture", texture(part));
    property(out, depth + 2, "transparenttexture", yesNo(transparent));
    close(out, depth + 1);
    close(out, depth);
}

// Defaults give an editable, visible box with no horizontal scrollbar and the shared text-box
// renderer.
struct TextBoxLook {
    bool readOnly = false;
    bool hidden = false;
    std::string horizontalScrollbar = "Never";
    std::string textColor;  // empty: the shared text-box renderer
};

void textBox(std::ostream& out, int depth, const std::string& name, const std::string& position,
             const std::string& size, int textSize, const TextBoxLook& look) {
    open(out, depth, "TextBox." + name);
    placed(out, depth + 1, position, size);
    // Boxes always start empty, and MaximumCharacters is always written as 0. Their text is not
    // part of the form.
    property(out, depth + 1, "Text", "\"\"");
    property(out, depth + 1, "TextSize", std::to_string(textSize));
    property(out, depth + 1, "HorizontalScrollbarPolicy", look.horizontalScrollbar);
    property(out, depth + 1, "MaximumCharacters", "0");
    property(out, depth + 1, "ReadOnly", yesNo(look.readOnly));
    if (look.hidden)
        property(out, depth + 1, "Visible", "false");
    if (look.textColor.empty()) {
        property(out, depth + 1, "renderer", sharedLook(textBoxLook));
    } else {
        open(out, depth + 1, "Renderer");
        textBoxBody(out, depth + 2, look.textColor);
        close(out, depth + 1);
    }
    close(out, depth);
}

// Read-only by construction. An empty colour keeps the shared renderer; any other colour gets an
// inline one.
TextBoxLook readOnlyBox(const std::string& textColor = "", bool hidden = false) {
    TextBoxLook look;
    look.readOnly = true;
    look.hidden = hidden;
    look.textColor = textColor;
    return look;
}

void editBox(std::ostream& out, int depth, const std::string& name, const std::string& position,
             const std::string& size) {
    // Edit boxes carry no text, only size 13 and the shared edit-box renderer.
    open(out, depth, "EditBox." + name);
    placed(out, depth + 1, position, size);
    property(out, depth + 1, "TextSize", "13");
    property(out, depth + 1, "renderer", sharedLook(editBoxLook));
    close(out, depth);
}

// "(x, y)" of a panel or tab strip at `top` in the control column, and its
// "(width, height)": across the column but for its margins.
std::string inColumn(int top) {
    // With a margin of 4, a top of 60 gives "(4, 60)".
    return "(" + std::to_string(ControlColumn::margin) + ", " + std::to_string(top) + ")";
}
std::string acrossColumn(int height) {
    // The column width less both margins: 300 − 2 × 4 = 292, so a height of 220 gives "(292,
    // 220)".
    return "(" + std::to_string(ControlColumn::width - 2 * ControlColumn::margin) + ", " + std::to_string(height) + ")";
}

// A panel of the control column.
void panel(std::ostream& out, const std::string& name, int top, int height, bool hidden) {
    // Unlike tabs(), this leaves the panel's block open. The caller writes the children at depth 1
    // and must end with close(out, 0).
    open(out, 0, "Panel." + name);
    placed(out, 1, inColumn(top), acrossColumn(height));
    if (hidden)
        property(out, 1, "Visible", "false");
    property(out, 1, "renderer", sharedLook(panelLook));
}

void tabs(std::ostream& out, const std::string& name, int top, const std::string& list) {
    open(out, 0, "Tabs." + name);
    // Every tab strip is 30 high and AutoSize is written as 0. The strip closes its own block,
    // since tab strips have no children here.
    placed(out, 1, inColumn(top), acrossColumn(30));
    property(out, 1, "Tabs", list);
    property(out, 1, "TextSize", "13");
    property(out, 1, "AutoSize", "0");
    property(out, 1, "renderer", sharedLook(tabsLook));
    close(out, 0);
}

// Defaults give a window with only a close button, fixed size, free to leave its parent and
// visible.
struct WindowLook {
    std::string title;
    std::string buttons = "Close";
    bool resizable = false;
    bool keepInParent = false;
    bool hidden = false;
};

void childWindow(std::ostream& out, const std::string& name, const std::string& position,
                 const std::string& size, const WindowLook& look) {
    // Like panel(), the block is left open for the caller's children and closing brace.
    open(out, 0, "ChildWindow." + name);
    placed(out, 1, position, size);
    property(out, 1, "Title", quoted(look.title));
    property(out, 1, "TitleAlignment", "Center");
    property(out, 1, "TitleButtons", look.buttons);
    property(out, 1, "Resizable", yesNo(look.resizable));
    property(out, 1, "KeepInParent", yesNo(look.keepInParent));
    if (look.hidden)
        property(out, 1, "Visible", "false");
    property(out, 1, "renderer", sharedLook(childWindowLook));
}

// ---- the panels and windows ----

void iteratePanel(std::ostream& out) {
    // Placed at top 60, just below the two 30-high tab strips, and 220 high, so it ends at 280,
    // where the Blue/Yellow and Monitor panels start.
    panel(out, widgetName::iteratePanel, 60, 220, false);
    button(out, 1, widgetName::iterateButton, "(10, 70)", "(60, 30)", "Iterate");
    radio(out, 1, widgetName::stepMode, "(80, 55)", "(18, 18)", "Step", 10);
    radio(out, 1, widgetName::momentaryMode, "(80, 75)", "(18, 18)", "Momentary", 10);
    radio(out, 1, widgetName::toggleMode, "(80, 95)", "(18, 18)", "Toggle", 10);
    // Speed runs from 1 to 12 in whole steps starting at 1. Flux runs from 1 to 35 in steps of
    // 0.25 starting at 10.
    slider(out, 1, "_it_speed_Slider", "(20, 130)", "(110, 10)", "1", "12", "1", "1");
    // The immediately called lambda builds a look that ignores the mouse but stays left-aligned,
    // which centred() cannot give because it always centres.
    label(out, 1, "_it_speed_Label", "(20, 111)", "(107.2, 18)", "Speed", 10, [] {
        LabelLook look;
        look.mouseTransparent = true;
        return look;
    }());
    slider(out, 1, "_it_flux_Slider", "(20, 168)", "(220, 10)", "1", "35", "0.25", "10");
    label(out, 1, "_it_flux_Label", "(20, 152)", "(147.2, 18)", "Membrane Flux", 10, [] {
        LabelLook look;
        look.mouseTransparent = true;
        return look;
    }());
    label(out, 1, widgetName::rulesInCpu, "(20, 185)", "(250, 18)", "Rules in CPU:", 10, colored("#A8FF82"));
    button(out, 1, widgetName::clear, "(10, 10)", "(60, 30)", "Clear");
    check(out, 1, widgetName::drawGradient, "(180, 72)", "(18, 18)", "Draw Gradients", 10);
    check(out, 1, widgetName::drawField, "(190, 120)", "(18, 18)", "Draw Field", 10);
    check(out, 1, widgetName::drawOrientations, "(190, 144)", "(18, 18)", "Draw Orient.", 10);
    label(out, 1, widgetName::fieldInCpu, "(20, 205)", "(250, 18)", "Field in CPU:  NONE", 10, colored("#A8FF82"));
    check(out, 1, widgetName::useField, "(180, 96)", "(18, 18)", "Use Field", 10);
    check(out, 1, widgetName::fancyGraphics, "(180, 24)", "(18, 18)", "Fancy Graphics", 10);
    // A hidden label written in the form with the text "Label" and a red inline renderer.
    label(out, 1, "Label1", "(100, 10)", "(177.2, 32.5161)", "Label", 13, colored("#FF8C8C", false, true));
    check(out, 1, widgetName::drawVectors, "(180, 48)", "(18, 18)", "Draw Vectors", 10);
    // Dish files and recording came after the rest of the panel: they take
    // the free places (beside Clear, above the check-box column) so that no
    // earlier widget had to move.
    button(out, 1, widgetName::saveDish, "(80, 6)", "(92, 20)", "Save Dish");
    button(out, 1, widgetName::loadDish, "(80, 30)", "(92, 20)", "Load Dish");
    check(out, 1, widgetName::record, "(180, 0)", "(18, 18)", "Record", 10);
    // The live plot came later still: the free place between Clear and Iterate.
    check(out, 1, widgetName::plot, "(10, 46)", "(18, 18)", "Plot", 10);
    close(out, 0);
}

// Says where a movie is being written or was written (the file on one line,
// its folder on the next), or why recording could not start. It lies above
// the dish (which always keeps a margin of 50 pixels) so it is never part
// of a recorded frame, and under every later
// top-level widget, so the editor window and the dialogs cover it.
void recordingLabel(std::ostream& out) {
    LabelLook look;
    look.mouseTransparent = true;
    look.hidden = true;
    look.textColor = "#A8FF82";
    // Over the dish, just right of the control column.
    const std::string position = "(" + std::to_string(ControlColumn::width + 10) + ", 6)";
    label(out, 0, widgetName::recordStatus, position, "(680, 38)", "", 12, look);
}

void cellSorterPanel(std::ostream& out) {
    // Hidden at first, at top 280 below the iterate panel and 560 high.
    panel(out, widgetName::cellSorterPanel, 280, 560, true);
    picture(out, 1, "cs_BlueSelfPic", "(30, 40)", "(68, 34)", atlas::blueSelf, true);
    picture(out, 1, "cs_BlueBluePic", "(30, 130)", "(68, 34)", atlas::blueBlue, true);
    picture(out, 1, "cs_BlueMediumPic", "(30, 220)", "(68, 34)", atlas::blueMedium, true);
    picture(out, 1, "cs_YellowSelfPic", "(180, 40)", "(68, 34)", atlas::yellowSelf, true);
    picture(out, 1, "cs_YellowYellowfPic", "(180, 130)", "(68, 34)", atlas::yellowYellow, true);
    picture(out, 1, "cs_YellowMediumPic", "(180, 220)", "(68, 34)", atlas::yellowMedium, false);
    picture(out, 1, "cs_BlueYellowPic", "(110, 300)", "(68, 34)", atlas::blueYellow, true);
    // The seven interaction sliders share a range of −50 to 50 in steps of 0.5. Only their
    // starting values and positions differ.
    slider(out, 1, "cs_BlueSelf_Slider", "(10, 80)", "(120, 13)", "-50", "50", "0.5", "-20");
    slider(out, 1, "cs_BlueMedium_Slider", "(10, 260)", "(120, 13)", "-50", "50", "0.5", "3");
    slider(out, 1, "cs_BlueBlue_Slider", "(10, 170)", "(120, 13)", "-50", "50", "0.5", "-6");
    slider(out, 1, "cs_BlueYellow_Slider", "(80, 340)", "(120, 13)", "-50", "50", "0.5", "4");
    slider(out, 1, "cs_YellowYellow_Slider", "(150, 170)", "(120, 13)", "-50", "50", "0.5", "-6");
    slider(out, 1, "cs_YellowSelf_Slider", "(150, 80)", "(120, 13)", "-50", "50", "0.5", "-20");
    slider(out, 1, "cs_YellowMedium_Slider", "(150, 260)", "(120, 13)", "-50", "50", "0.5", "3");
    label(out, 1, "cs_BlueSelf_SliderLabel", "(90, 50)", "(38, 18)", "", 12, centred());
    label(out, 1, "cs_BlueMedium_SliderLabel", "(90, 230)", "(38, 18)", "", 12, centred());
    label(out, 1, "cs_BlueBlue_SliderLabel", "(90, 140)", "(38, 18)", "", 12, centred());
    label(out, 1, "cs_BlueYellow_SliderLabel", "(80, 310)", "(38, 18)", "", 12, centred());
    label(out, 1, "cs_YellowYellow_SliderLabel", "(150, 140)", "(38, 18)", "", 12, centred());
    label(out, 1, "cs_YellowMedium_SliderLabel", "(150, 230)", "(38, 18)", "", 12, centred());
    label(out, 1, "cs_BlueSelf_Label", "(10, 20)", "(107.2, 18)", "Blue - Self", 13, centred());
    label(out, 1, "cs_BlueMedium_Label", "(10, 200)", "(107.2, 18)", "Blue - Medium", 13, centred());
    label(out, 1, "cs_BlueBlue_Label", "(10, 110)", "(107.2, 18)", "Blue - Blue", 13, centred());
    label(out, 1, "cs_BlueYellow_Label", "(90, 280)", "(107.2, 18)", "Blue - Yellow", 13, centred());
    label(out, 1, "cs_YellowYellow_Label", "(160, 110)", "(107.2, 18)", "Yellow - Yellow", 13, centred());
    label(out, 1, "cs_YellowMedium_Label", "(160, 200)", "(107.2, 18)", "Yellow - Medium", 13, centred());
    label(out, 1, "cs_YellowSelf_Label", "(160, 20)", "(107.2, 18)", "Yellow - Self", 13, centred());
    label(out, 1, "cs_YellowSelf_SliderLabel", "(150, 50)", "(38, 18)", "", 12, centred());
    picture(out, 1, "cs_blueSizefPic", "(50, 360)", "(54, 54)", atlas::blueSize, false);
    picture(out, 1, "cs_yellowSizefPic", "(180, 360)", "(54, 54)", atlas::yellowSize, false);
    // The two cell-size sliders run from 10 to 500 in whole steps and start at 64.
    slider(out, 1, "cs_blueSize_slider", "(10, 410)", "(120, 13)", "10", "500", "1", "64");
    slider(out, 1, "cs_yellowSize_slider", "(150, 410)", "(120, 13)", "10", "500", "1", "64");
    label(out, 1, "cs_BlueSize_SliderLabel", "(10, 380)", "(27.2, 18)", "", 13, centred());
    label(out, 1, "cs_YellowSize_SliderLabel", "(240, 380)", "(27.2, 18)", "", 13, centred());
    // The column slider is upright (16 wide, 90 high), while the row slider lies flat. Both run
    // from 10 to 35 and start at 20.
    slider(out, 1, "cs_colSlider", "(50, 450)", "(16, 90)", "10", "35", "1", "20");
    slider(out, 1, "cs_rowSlider", "(80, 530)", "(130, 16)", "10", "35", "1", "20");
    button(out, 1, widgetName::placeGrid, "(80, 450)", "(130, 67.6667)", "Place New Grid");
    close(out, 0);
}

void cellRulesPanel(std::ostream& out) {
    // The Monitor panel shares top 280 with the Blue/Yellow panel but is 480 high and starts
    // visible.
    panel(out, widgetName::monitorPanel, 280, 480, false);
    label(out, 1, "cr_manualPlacement_label", "(10, 10)", "(267.2, 18.7923)", "Manual Placement", 14, centred());
    label(out, 1, "cr_cell_stateLabel", "(10, 30)", "(267.2, 18)", "Cell State", 10, centred(true));

    // The only combo box, so it is written in place rather than through a helper. Its inline
    // renderer nests comboBoxBody three levels deep.
    open(out, 1, "ComboBox.cr_ManualPlacementComboBox");
    placed(out, 2, "(63, 44)", "(160, 28)");
    property(out, 2, "TextSize", "13");
    property(out, 2, "ChangeItemOnScroll", "true");
    property(out, 2, "ExpandDirection", "Down");
    property(out, 2, "ItemsToDisplay", "0");
    property(out, 2, "MaximumItems", "0");
    open(out, 2, "Renderer");
    comboBoxBody(out, 3);
    close(out, 2);
    close(out, 1);

    check(out, 1, widgetName::manualPlacement, "(39, 48)", "(18, 18)", "", 13);
    // A default TextBoxLook, so the monitor text is editable and uses the shared green-tinted
    // renderer.
    textBox(out, 1, widgetName::monitorText, "(7, 120)", "(278, 325)", 9, TextBoxLook());
    label(out, 1, "cr_press_space_label", "(10, 100)", "(267.2, 18)", "[SPACE to monitor cell under cursor]", 10,
          centred());
    check(out, 1, widgetName::debugCell, "(10, 454)", "(18, 18)", "Debug Monitored Cell", 13);
    label(out, 1, "Label2", "(10, 74)", "(267.2, 18)", "[ENTER starts new cell]\n", 10, centred());
    close(out, 0);
}

void saveDialog(std::ostream& out) {
    WindowLook look;
    look.title = "Save Rules";
    // Written visible, at (380, 90), with the rules title and the rule-file hint below its name
    // box.
    childWindow(out, widgetName::saveDialog, "(380, 90)", "(370, 70)", look);
    editBox(out, 1, widgetName::saveName, "(20, 20)", "(230, 28)");
    button(out, 1, widgetName::saveButton, "(270, 20)", "(77, 20)", "Save");
    // centred(true, true) makes the error label both mouse-transparent and hidden.
    label(out, 1, widgetName::saveError, "(1.39999, 0)", "(367.2, 18)", "*** Error Saving ***", 14, centred(true, true));
    label(out, 1, widgetName::saveHint, "(0, 50)", "(367.2, 18)",
          "[Extension .ZVR will be automatically added to file name]", 11, centred());
    close(out, 0);
}

void loadDialog(std::ostream& out) {
    WindowLook look;
    look.title = "Load Rules";
    childWindow(out, widgetName::loadDialog, "(380, 280)", "(400, 280)", look);
    label(out, 1, widgetName::loadError, "(30, 210)", "(337.2, 18)", "*** Error Opening File ***", 13, centred(true));
    // A read-only box with the shared renderer. Its text is always empty in the form.
    textBox(out, 1, widgetName::fileList, "(30, 20)", "(338, 156.528)", 13, readOnlyBox());
    editBox(out, 1, widgetName::loadName, "(30, 180)", "(220, 28)");
    button(out, 1, widgetName::loadButton, "(280, 180)", "(90, 22)", "Load");
    // A label whose form text is "Label", two lines high (38) and placed under the load controls.
    label(out, 1, widgetName::positionFileError, "(10, 240)", "(367.2, 38)", "Label", 13, centred());
    close(out, 0);
}

void editorWindow(std::ostream& out) {
    WindowLook look;
    look.title = "Rule Editor";
    look.buttons = "None";
    look.resizable = true;
    look.keepInParent = true;
    // No title buttons, resizable and kept inside its parent. At x = 348 it lies right of the
    // 300-pixel control column.
    childWindow(out, widgetName::editorWindow, "(348, 50)", "(780, 735)", look);
    TextBoxLook ruleText;
    ruleText.horizontalScrollbar = "Always";
    // The rule text stays editable and shows a horizontal scrollbar always, at text size 18.
    textBox(out, 1, widgetName::ruleText, "(10, 20)", "(758, 317.952)", 18, ruleText);
    // The error box and the syntax guide each get an inline renderer in their own colour; both are
    // read-only.
    textBox(out, 1, widgetName::errorText, "(10, 590)", "(758, 115)", 13, readOnlyBox("rgb(250, 130, 130)"));
    label(out, 1, widgetName::editorFileName, "(10, 0)", "(447.2, 28)", "", 14, [] {
        LabelLook look;
        look.mouseTransparent = true;
        return look;
    }());
    label(out, 1, widgetName::unsavedMarker, "(310, 0)", "(77.2, 18)", "[unsaved]", 13, colored("#FF8C8C", true));
    textBox(out, 1, widgetName::syntaxGuide, "(10, 350)", "(758, 240)", 18, readOnlyBox("#FBFFBF"));
    close(out, 0);
}

void unsavedPrompt(std::ostream& out) {
    WindowLook look;
    look.buttons = "None";
    look.hidden = true;
    // Hidden, untitled and without title buttons, so it can only be left through its three
    // buttons.
    childWindow(out, widgetName::unsavedPrompt, "(340, 230)", "(350, 120)", look);
    button(out, 1, widgetName::promptSave, "(10, 80)", "(90, 22)", "Save");
    button(out, 1, widgetName::promptDiscard, "(130, 80)", "(90, 20)", "Discard");
    button(out, 1, widgetName::promptCancel, "(250, 80)", "(90, 22)", "Cancel");
    label(out, 1, "_wts_notification", "(0, 40)", "(347.2, 32.1936)",
          "File has been modified.\nDo you wish to save your changes?", 13, centred());
    label(out, 1, widgetName::promptFileName, "(0, 10)", "(347.2, 28)", "", 18, centred());
    close(out, 0);
}

void fieldPanel(std::ostream& out) {
    panel(out, widgetName::fieldPanel, 60, 500, true);
    // Radio buttons named by appending the digits 0 to 4 to the prefix, each beside the swatch
    // picture of the same index 50 pixels apart.
    radio(out, 1, std::string(widgetName::fieldValuePrefix) + "0", "(100, 130)", "(18, 18)", "Field Value 0", 13);
    radio(out, 1, std::string(widgetName::fieldValuePrefix) + "1", "(100, 180)", "(18, 18)", "Field Value 1", 13);
    radio(out, 1, std::string(widgetName::fieldValuePrefix) + "2", "(100, 230)", "(18, 18)", "Field Value 2", 13);
    radio(out, 1, std::string(widgetName::fieldValuePrefix) + "3", "(100, 280)", "(18, 18)", "Field Value 3", 13);
    radio(out, 1, std::string(widgetName::fieldValuePrefix) + "4", "(100, 330)", "(18, 18)", "Field Value 4", 13);
    // Only swatches 0 and 1 ignore the mouse, and only swatch 0 uses a transparent texture.
    picture(out, 1, "_field_swatch_0", "(30, 120)", "(44, 44)", atlas::fieldSwatches[0], true, true);
    picture(out, 1, "_field_swatch_1", "(30, 170)", "(44, 44)", atlas::fieldSwatches[1], false, true);
    picture(out, 1, "_field_swatch_2", "(30, 220)", "(44, 44)", atlas::fieldSwatches[2], false);
    picture(out, 1, "_field_swatch_3", "(30, 270)", "(44, 44)", atlas::fieldSwatches[3], false);
    picture(out, 1, "_field_swatch_4", "(30, 320)", "(44, 44)", atlas::fieldSwatches[4], false);
    // Brush size runs from 5 to 50 in whole steps, starting at 5.
    slider(out, 1, "field_brushsize", "(30, 390)", "(230, 16)", "5", "50", "1", "5");
    label(out, 1, "field_brushsize_label", "(4, 370)", "(277.2, 18)", "Brush Size", 13, centred(true));
    button(out, 1, widgetName::saveField, "(170, 20)", "(108, 30)", "Save Field");
    button(out, 1, widgetName::loadField, "(10, 20)", "(108, 30)", "Load Field");
    button(out, 1, widgetName::clearField, "(170, 60)", "(108, 30)", "Clear Field");
    check(out, 1, widgetName::adjustPresumedLocation, "(30, 420)", "(18, 18)", "   Adjust Default Presumed Location", 10);

    // The knob is written inline with both textures None. Its value runs from 0 to 360, with start
    // and end rotation and image rotation all at 90.
    open(out, 1, "Knob.field_knob");
    placed(out, 2, "(20, 445)", "(40, 40)");
    property(out, 2, "ClockwiseTurning", "true");
    property(out, 2, "EndRotation", "90");
    property(out, 2, "Maximum", "360");
    property(out, 2, "Minimum", "0");
    property(out, 2, "StartRotation", "90");
    property(out, 2, "Value", "0");
    open(out, 2, "Renderer");
    property(out, 3, "imagerotation", "90");
    property(out, 3, "texturebackground", "None");
    property(out, 3, "textureforeground", "None");
    close(out, 2);
    close(out, 1);

    // The default LabelLook: left-aligned, takes mouse events, shared renderer.
    label(out, 1, "knob_label", "(63, 460)", "(207.2, 18)", "Adjust Default Presumed Orientation", 10);
    label(out, 1, widgetName::knobValue, "(70, 470)", "(147.2, 18)", "0", 13, centred());
    close(out, 0);
}

void manipulatePanel(std::ostream& out) {
    // Hidden at first and sharing top 60 and height 220 with the iterate panel.
    panel(out, widgetName::manipulatePanel, 60, 220, true);
    radio(out, 1, widgetName::selectCells, "(90, 40)", "(28, 28)", "Select", 12);
    radio(out, 1, widgetName::deselectCells, "(90, 80)", "(28, 28)", "Deselect", 12);
    radio(out, 1, widgetName::moveCells, "(90, 120)", "(28, 28)", "Move Selected Cells", 12);
    button(out, 1, widgetName::killSelected, "(70, 170)", "(138, 26)", "Kill Selected Cells");
    close(out, 0);
}

void editorPanel(std::ostream& out) {
    // Visible at top 60 and 750 high, with four buttons near its top.
    panel(out, widgetName::editorPanel, 60, 750, false);
    button(out, 1, widgetName::compileRules, "(90, 60)", "(108, 30)", "Compile Rules");
    button(out, 1, widgetName::saveRules, "(170, 20)", "(108, 30)", "Save Rules");
    button(out, 1, widgetName::loadRules, "(10, 20)", "(108, 30)", "Load Rules");
    button(out, 1, widgetName::syntaxGuideButton, "(90, 230)", "(108, 30)", "Syntax Guide");
    close(out, 0);
}

} // namespace

// The call order is the order of the top-level widgets in the file. The shared renderers come
// first so every "&name" reference follows its block.
void buildForm(std::ostream& form) {
    sharedRenderers(form);
    iteratePanel(form);
    recordingLabel(form);
    // The top strip sits at 0 and the bottom strip at 30. Both are 30 high, so the panels below
    // start at 60.
    tabs(form, widgetName::topTabs, 0, "[\"Blue/Yellow\", \"Monitor\", \"Manipulate\"]");
    cellSorterPanel(form);
    cellRulesPanel(form);
    saveDialog(form);
    loadDialog(form);
    editorWindow(form);
    unsavedPrompt(form);
    fieldPanel(form);
    manipulatePanel(form);
    tabs(form, widgetName::bottomTabs, 30, "[\"Field Editor\", \"Rule Editor\"]");
    editorPanel(form);
    // Two hidden, read-only boxes at depth 0, outside every panel, right of the control column,
    // each with its own inline colour.
    textBox(form, 0, widgetName::debugText, "(434, 660)", "(608, 155)", 10, readOnlyBox("rgb(190, 190, 190)", true));
    textBox(form, 0, widgetName::ruleViewer, "(430, 420)", "(598, 215)", 10, readOnlyBox("#F7FFAB", true));
}
