#include "ui/FormText.h"

#include <string>

namespace {

// The form is written through these helpers so that the widgets of one kind
// read alike; what they emit is plain widget-file text.

std::string indent(int depth) { return std::string(static_cast<std::size_t>(depth) * 4, ' '); }

void line(std::ostream& out, int depth, const std::string& text) { out << indent(depth) << text << '\n'; }

void property(std::ostream& out, int depth, const std::string& key, const std::string& value) {
    line(out, depth, key + " = " + value + ";");
}

void open(std::ostream& out, int depth, const std::string& header) { line(out, depth, header + " {"); }

void close(std::ostream& out, int depth) { line(out, depth, "}"); }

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

std::string texture(const std::string& part, const std::string& middle = "") {
    std::string result = "\"icons.png\" Part(" + part + ")";
    if (!middle.empty())
        result += " Middle(" + middle + ")";
    return result;
}

std::string yesNo(bool value) { return value ? "true" : "false"; }

// ---- renderer bodies ----

void scrollbarSection(std::ostream& out, int depth) {
    open(out, depth, "scrollbar");
    property(out, depth + 1, "texturearrowdown", texture("163, 174, 20, 20", "0, 1, 20, 19"));
    property(out, depth + 1, "texturearrowdownhover", texture("183, 174, 20, 20", "0, 1, 20, 19"));
    property(out, depth + 1, "texturearrowup", texture("163, 154, 20, 20", "0, 0, 20, 19"));
    property(out, depth + 1, "texturearrowuphover", texture("183, 154, 20, 20", "0, 0, 20, 19"));
    property(out, depth + 1, "texturethumb", texture("143, 154, 20, 20"));
    property(out, depth + 1, "texturethumbhover", texture("143, 174, 20, 20"));
    property(out, depth + 1, "texturetrack", texture("123, 154, 20, 20"));
    property(out, depth + 1, "texturetrackhover", texture("123, 174, 20, 20"));
    close(out, depth);
}

// Radio buttons and check boxes: six 32 x 32 images in one atlas row.
void toggleBody(std::ostream& out, int depth, int row) {
    auto image = [row](int x) { return texture(std::to_string(x) + ", " + std::to_string(row) + ", 32, 32"); };
    property(out, depth, "textcolor", "rgb(190, 190, 190)");
    property(out, depth, "textcolorhover", "rgb(250, 250, 250)");
    property(out, depth, "texturechecked", image(124));
    property(out, depth, "texturecheckeddisabled", "None");
    property(out, depth, "texturecheckedfocused", image(252));
    property(out, depth, "texturecheckedhover", image(188));
    property(out, depth, "textureunchecked", image(92));
    property(out, depth, "textureuncheckeddisabled", "None");
    property(out, depth, "textureuncheckedfocused", image(220));
    property(out, depth, "textureuncheckedhover", image(156));
}

void sliderBody(std::ostream& out, int depth) {
    property(out, depth, "texturethumb", texture("243, 150, 30, 30"));
    property(out, depth, "texturethumbhover", "None");
    property(out, depth, "texturetrack", texture("203, 150, 20, 45", "0, 15, 20, 15"));
    property(out, depth, "texturetrackhover", texture("223, 150, 20, 45", "0, 15, 20, 15"));
}

void tabsBody(std::ostream& out, int depth) {
    property(out, depth, "distancetoside", "8");
    property(out, depth, "selectedtextcolor", "White");
    property(out, depth, "textcolor", "rgb(190, 190, 190)");
    property(out, depth, "texturedisabledtab", "None");
    property(out, depth, "textureselectedtab", texture("0, 32, 60, 32", "16, 0, 28, 32"));
    property(out, depth, "texturetab", texture("0, 0, 60, 32", "16, 0, 28, 32"));
}

void titleButton(std::ostream& out, int depth, const std::string& name, int x, int y) {
    auto image = [y](int left) { return texture(std::to_string(left) + ", " + std::to_string(y) + ", 15, 15"); };
    open(out, depth, name);
    property(out, depth + 1, "texture", image(x));
    property(out, depth + 1, "texturedown", image(x + 30));
    property(out, depth + 1, "texturehover", image(x + 15));
    close(out, depth);
}

void childWindowBody(std::ostream& out, int depth) {
    property(out, depth, "backgroundcolor", "rgb(80, 80, 80)");
    property(out, depth, "bordercolor", "Black");
    property(out, depth, "borders", "(1, 1, 1, 1)");
    property(out, depth, "distancetoside", "5");
    property(out, depth, "paddingbetweenbuttons", "2");
    property(out, depth, "showtextontitlebuttons", "false");
    property(out, depth, "texturebackground", "None");
    property(out, depth, "texturetitlebar", texture("48, 154, 75, 25", "25, 0, 25, 25"));
    property(out, depth, "titlecolor", "rgb(190, 190, 190)");
    titleButton(out, depth, "closebutton", 48, 179);
    titleButton(out, depth, "maximizebutton", 48, 194);
    titleButton(out, depth, "minimizebutton", 93, 194);
}

void editBoxBody(std::ostream& out, int depth) {
    property(out, depth, "caretcolor", "rgb(110, 110, 255)");
    property(out, depth, "defaulttextcolor", "rgb(120, 120, 120)");
    property(out, depth, "padding", "(6, 4, 6, 4)");
    property(out, depth, "selectedtextbackgroundcolor", "rgb(10, 110, 255)");
    property(out, depth, "selectedtextcolor", "White");
    property(out, depth, "textcolor", "rgb(190, 190, 190)");
    property(out, depth, "texture", texture("0, 114, 60, 40", "15, 0, 30, 40"));
    property(out, depth, "texturedisabled", "None");
    property(out, depth, "texturefocused", texture("120, 114, 60, 40", "15, 0, 30, 40"));
    property(out, depth, "texturehover", texture("60, 114, 60, 40", "15, 0, 30, 40"));
}

void labelBody(std::ostream& out, int depth, const std::string& textColor) {
    property(out, depth, "backgroundcolor", "Transparent");
    property(out, depth, "textcolor", textColor);
    scrollbarSection(out, depth);
}

void buttonBody(std::ostream& out, int depth) {
    property(out, depth, "textcolor", "rgb(190, 190, 190)");
    property(out, depth, "textcolorhover", "rgb(250, 250, 250)");
    property(out, depth, "texture", texture("0, 64, 45, 50", "10, 0, 25, 50"));
    property(out, depth, "texturedisabled", "None");
    property(out, depth, "texturedown", texture("90, 64, 45, 50", "10, 0, 25, 50"));
    property(out, depth, "texturefocused", texture("135, 64, 45, 50", "10, 0, 25, 50"));
    property(out, depth, "texturehover", texture("45, 64, 45, 50", "10, 0, 25, 50"));
}

void panelBody(std::ostream& out, int depth) {
    property(out, depth, "backgroundcolor", "rgb(80, 80, 80)");
    property(out, depth, "texturebackground", "None");
}

void textBoxBody(std::ostream& out, int depth, const std::string& textColor) {
    property(out, depth, "caretcolor", "rgb(110, 110, 255)");
    property(out, depth, "padding", "(3, 3, 3, 3)");
    property(out, depth, "selectedtextbackgroundcolor", "rgb(10, 110, 255)");
    property(out, depth, "selectedtextcolor", "White");
    property(out, depth, "textcolor", textColor);
    property(out, depth, "texturebackground", texture("0, 154, 48, 48", "16, 16, 16, 16"));
    scrollbarSection(out, depth);
}

void comboBoxBody(std::ostream& out, int depth) {
    property(out, depth, "padding", "(3, 3, 3, 3)");
    property(out, depth, "textcolor", "rgb(190, 190, 190)");
    property(out, depth, "texturearrow", texture("60, 0, 32, 32"));
    property(out, depth, "texturearrowhover", texture("60, 32, 32, 32"));
    property(out, depth, "texturebackground", texture("0, 154, 48, 48", "16, 16, 16, 16"));
    open(out, depth, "listbox");
    property(out, depth + 1, "backgroundcolorhover", "rgb(100, 100, 100)");
    property(out, depth + 1, "selectedbackgroundcolor", "rgb(10, 110, 255)");
    property(out, depth + 1, "selectedbackgroundcolorhover", "rgb(30, 150, 255)");
    property(out, depth + 1, "selectedtextcolor", "White");
    property(out, depth + 1, "textcolor", "rgb(190, 190, 190)");
    property(out, depth + 1, "textcolorhover", "rgb(250, 250, 250)");
    property(out, depth + 1, "texturebackground", texture("0, 154, 48, 48", "16, 16, 16, 16"));
    scrollbarSection(out, depth + 1);
    close(out, depth);
}

void sharedRenderers(std::ostream& out) {
    open(out, 0, "Renderer.1");
    toggleBody(out, 1, 32);
    close(out, 0);

    open(out, 0, "Renderer.2");
    sliderBody(out, 1);
    close(out, 0);

    open(out, 0, "Renderer.3");
    toggleBody(out, 1, 0);
    close(out, 0);

    open(out, 0, "Renderer.4");
    tabsBody(out, 1);
    close(out, 0);

    open(out, 0, "Renderer.5");
    childWindowBody(out, 1);
    close(out, 0);

    open(out, 0, "Renderer.6");
    editBoxBody(out, 1);
    close(out, 0);

    open(out, 0, "Renderer.7");
    labelBody(out, 1, "rgb(190, 190, 190)");
    close(out, 0);

    open(out, 0, "Renderer.8");
    buttonBody(out, 1);
    close(out, 0);

    open(out, 0, "Renderer.9");
    panelBody(out, 1);
    close(out, 0);

    open(out, 0, "Renderer.10");
    textBoxBody(out, 1, "rgb(190, 255, 190)");
    close(out, 0);
}

// ---- widgets ----

void placed(std::ostream& out, int depth, const std::string& position, const std::string& size) {
    property(out, depth, "Position", position);
    property(out, depth, "Size", size);
}

void button(std::ostream& out, int depth, const std::string& name, const std::string& position,
            const std::string& size, const std::string& text) {
    open(out, depth, "Button." + name);
    placed(out, depth + 1, position, size);
    property(out, depth + 1, "Text", quoted(text));
    property(out, depth + 1, "TextSize", "13");
    property(out, depth + 1, "renderer", "&8");
    close(out, depth);
}

// Radio buttons (renderer 1) and check boxes (renderer 3).
void toggle(std::ostream& out, int depth, const std::string& type, const std::string& name,
            const std::string& position, const std::string& size, const std::string& text, int textSize) {
    open(out, depth, type + "." + name);
    placed(out, depth + 1, position, size);
    if (!text.empty())
        property(out, depth + 1, "Text", quoted(text));
    property(out, depth + 1, "TextSize", std::to_string(textSize));
    property(out, depth + 1, "renderer", type == "RadioButton" ? "&1" : "&3");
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
    open(out, depth, "Slider." + name);
    placed(out, depth + 1, position, size);
    property(out, depth + 1, "ChangeValueOnScroll", "true");
    property(out, depth + 1, "InvertedDirection", "false");
    property(out, depth + 1, "Maximum", maximum);
    property(out, depth + 1, "Minimum", minimum);
    property(out, depth + 1, "Step", step);
    property(out, depth + 1, "Value", value);
    property(out, depth + 1, "renderer", "&2");
    close(out, depth);
}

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
    property(out, depth + 1, "Text", quoted(text));
    property(out, depth + 1, "TextSize", std::to_string(textSize));
    property(out, depth + 1, "ScrollbarPolicy", "Never");
    if (look.centred)
        property(out, depth + 1, "HorizontalAlignment", "Center");
    if (look.mouseTransparent)
        property(out, depth + 1, "IgnoreMouseEvents", "true");
    if (look.hidden)
        property(out, depth + 1, "Visible", "false");
    if (look.textColor.empty()) {
        property(out, depth + 1, "renderer", "&7");
    } else {
        open(out, depth + 1, "Renderer");
        labelBody(out, depth + 2, look.textColor);
        close(out, depth + 1);
    }
    close(out, depth);
}

LabelLook centred(bool mouseTransparent = false, bool hidden = false) {
    LabelLook look;
    look.centred = true;
    look.mouseTransparent = mouseTransparent;
    look.hidden = hidden;
    return look;
}

LabelLook colored(const std::string& textColor, bool centredText = false, bool hidden = false) {
    LabelLook look;
    look.centred = centredText;
    look.hidden = hidden;
    look.textColor = textColor;
    return look;
}

void picture(std::ostream& out, int depth, const std::string& name, const std::string& position,
             const std::string& size, const std::string& part, bool transparent, bool mouseTransparent = false) {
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
    property(out, depth + 1, "Text", "\"\"");
    property(out, depth + 1, "TextSize", std::to_string(textSize));
    property(out, depth + 1, "HorizontalScrollbarPolicy", look.horizontalScrollbar);
    property(out, depth + 1, "MaximumCharacters", "0");
    property(out, depth + 1, "ReadOnly", yesNo(look.readOnly));
    if (look.hidden)
        property(out, depth + 1, "Visible", "false");
    if (look.textColor.empty()) {
        property(out, depth + 1, "renderer", "&10");
    } else {
        open(out, depth + 1, "Renderer");
        textBoxBody(out, depth + 2, look.textColor);
        close(out, depth + 1);
    }
    close(out, depth);
}

TextBoxLook readOnlyBox(const std::string& textColor = "", bool hidden = false) {
    TextBoxLook look;
    look.readOnly = true;
    look.hidden = hidden;
    look.textColor = textColor;
    return look;
}

void editBox(std::ostream& out, int depth, const std::string& name, const std::string& position,
             const std::string& size) {
    open(out, depth, "EditBox." + name);
    placed(out, depth + 1, position, size);
    property(out, depth + 1, "TextSize", "13");
    property(out, depth + 1, "renderer", "&6");
    close(out, depth);
}

void panel(std::ostream& out, const std::string& name, const std::string& position, const std::string& size,
           bool hidden) {
    open(out, 0, "Panel." + name);
    placed(out, 1, position, size);
    if (hidden)
        property(out, 1, "Visible", "false");
    property(out, 1, "renderer", "&9");
}

void tabs(std::ostream& out, const std::string& name, const std::string& position, const std::string& list) {
    open(out, 0, "Tabs." + name);
    placed(out, 1, position, "(292, 30)");
    property(out, 1, "Tabs", list);
    property(out, 1, "TextSize", "13");
    property(out, 1, "AutoSize", "0");
    property(out, 1, "renderer", "&4");
    close(out, 0);
}

struct WindowLook {
    std::string title;
    std::string buttons = "Close";
    bool resizable = false;
    bool keepInParent = false;
    bool hidden = false;
};

void childWindow(std::ostream& out, const std::string& name, const std::string& position,
                 const std::string& size, const WindowLook& look) {
    open(out, 0, "ChildWindow." + name);
    placed(out, 1, position, size);
    property(out, 1, "Title", quoted(look.title));
    property(out, 1, "TitleAlignment", "Center");
    property(out, 1, "TitleButtons", look.buttons);
    property(out, 1, "Resizable", yesNo(look.resizable));
    property(out, 1, "KeepInParent", yesNo(look.keepInParent));
    if (look.hidden)
        property(out, 1, "Visible", "false");
    property(out, 1, "renderer", "&5");
}

// ---- the panels and windows ----

void iteratePanel(std::ostream& out) {
    panel(out, "_iteratePanel", "(4, 60)", "(292, 220)", false);
    button(out, 1, "_it_iterateButton", "(10, 70)", "(60, 30)", "Iterate");
    radio(out, 1, "_it_step_RadioButton", "(80, 55)", "(18, 18)", "Step", 10);
    radio(out, 1, "_it_momentary_RadioButton", "(80, 75)", "(18, 18)", "Momentary", 10);
    radio(out, 1, "_it_toggle_RadioButton", "(80, 95)", "(18, 18)", "Toggle", 10);
    slider(out, 1, "_it_speed_Slider", "(20, 130)", "(110, 10)", "1", "12", "1", "1");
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
    label(out, 1, "_it_rule_loaded_label", "(20, 185)", "(250, 18)", "Rules in CPU:", 10, colored("#A8FF82"));
    button(out, 1, "_it_clear", "(10, 10)", "(60, 30)", "Clear");
    check(out, 1, "_it_drawGradient", "(180, 72)", "(18, 18)", "Draw Gradients", 10);
    check(out, 1, "_it_drawField", "(190, 120)", "(18, 18)", "Draw Field", 10);
    check(out, 1, "_it_drawOrientations", "(190, 144)", "(18, 18)", "Draw Orient.", 10);
    label(out, 1, "_it_Field_in_memory", "(20, 205)", "(250, 18)", "Field in CPU:  NONE", 10, colored("#A8FF82"));
    check(out, 1, "_it_useField", "(180, 96)", "(18, 18)", "Use Field", 10);
    check(out, 1, "IT_fancy_checkbox", "(180, 24)", "(18, 18)", "Fancy Graphics", 10);
    label(out, 1, "Label1", "(100, 10)", "(177.2, 32.5161)", "Label", 13, colored("#FF8C8C", false, true));
    check(out, 1, "draw_vector_checkbox", "(180, 48)", "(18, 18)", "Draw Vectors", 10);
    close(out, 0);
}

void cellSorterPanel(std::ostream& out) {
    panel(out, "cellSorter_Panel", "(4, 280)", "(292, 560)", true);
    picture(out, 1, "cs_BlueSelfPic", "(30, 40)", "(68, 34)", "0, 209, 128, 64", true);
    picture(out, 1, "cs_BlueBluePic", "(30, 130)", "(68, 34)", "0, 273, 128, 64", true);
    picture(out, 1, "cs_BlueMediumPic", "(30, 220)", "(68, 34)", "0, 337, 128, 64", true);
    picture(out, 1, "cs_YellowSelfPic", "(180, 40)", "(68, 34)", "128, 209, 128, 64", true);
    picture(out, 1, "cs_YellowYellowfPic", "(180, 130)", "(68, 34)", "128, 273, 128, 64", true);
    picture(out, 1, "cs_YellowMediumPic", "(180, 220)", "(68, 34)", "128, 337, 128, 64", false);
    picture(out, 1, "cs_BlueYellowPic", "(110, 300)", "(68, 34)", "0, 401, 128, 64", true);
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
    picture(out, 1, "cs_blueSizefPic", "(50, 360)", "(54, 54)", "128, 401, 64, 64", false);
    picture(out, 1, "cs_yellowSizefPic", "(180, 360)", "(54, 54)", "192, 401, 64, 64", false);
    slider(out, 1, "cs_blueSize_slider", "(10, 410)", "(120, 13)", "10", "500", "1", "64");
    slider(out, 1, "cs_yellowSize_slider", "(150, 410)", "(120, 13)", "10", "500", "1", "64");
    label(out, 1, "cs_BlueSize_SliderLabel", "(10, 380)", "(27.2, 18)", "", 13, centred());
    label(out, 1, "cs_YellowSize_SliderLabel", "(240, 380)", "(27.2, 18)", "", 13, centred());
    slider(out, 1, "cs_colSlider", "(50, 450)", "(16, 90)", "10", "35", "1", "20");
    slider(out, 1, "cs_rowSlider", "(80, 530)", "(130, 16)", "10", "35", "1", "20");
    button(out, 1, "cs_clear_Button", "(80, 450)", "(130, 67.6667)", "Place New Grid");
    close(out, 0);
}

void cellRulesPanel(std::ostream& out) {
    panel(out, "cellRules_Panel", "(4, 280)", "(292, 480)", false);
    label(out, 1, "cr_manualPlacement_label", "(10, 10)", "(267.2, 18.7923)", "Manual Placement", 14, centred());
    label(out, 1, "cr_cell_stateLabel", "(10, 30)", "(267.2, 18)", "Cell State", 10, centred(true));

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

    check(out, 1, "cr_manualPlacement_Checkbox", "(39, 48)", "(18, 18)", "", 13);
    textBox(out, 1, "monitor_textbox", "(7, 120)", "(278, 325)", 9, TextBoxLook());
    label(out, 1, "cr_press_space_label", "(10, 100)", "(267.2, 18)", "[SPACE to monitor cell under cursor]", 10,
          centred());
    check(out, 1, "_cr_debugcheckbox", "(10, 454)", "(18, 18)", "Debug Monitored Cell", 13);
    label(out, 1, "Label2", "(10, 74)", "(267.2, 18)", "[ENTER starts new cell]\n", 10, centred());
    close(out, 0);
}

void saveDialog(std::ostream& out) {
    WindowLook look;
    look.title = "Save Rules";
    childWindow(out, "_sd_ChildWindow", "(380, 90)", "(370, 70)", look);
    editBox(out, 1, "_sd_editBox", "(20, 20)", "(230, 28)");
    button(out, 1, "_sd_saveButton", "(270, 20)", "(77, 20)", "Save");
    label(out, 1, "_sd_saveError", "(1.39999, 0)", "(367.2, 18)", "*** Error Saving ***", 14, centred(true, true));
    label(out, 1, "_sd_extension_label", "(0, 50)", "(367.2, 18)",
          "[Extension .ZVR will be automatically added to file name]", 11, centred());
    close(out, 0);
}

void loadDialog(std::ostream& out) {
    WindowLook look;
    look.title = "Load Rules";
    childWindow(out, "_ld_ChildWindow", "(380, 280)", "(400, 280)", look);
    label(out, 1, "_ld_Label", "(30, 210)", "(337.2, 18)", "*** Error Opening File ***", 13, centred(true));
    textBox(out, 1, "_ld_TextBox", "(30, 20)", "(338, 156.528)", 13, readOnlyBox());
    editBox(out, 1, "_ld_EditBox", "(30, 180)", "(220, 28)");
    button(out, 1, "_ld_loadButton", "(280, 180)", "(90, 22)", "Load");
    label(out, 1, "_ld_Position_File_Error", "(10, 240)", "(367.2, 38)", "Label", 13, centred());
    close(out, 0);
}

void editorWindow(std::ostream& out) {
    WindowLook look;
    look.title = "Rule Editor";
    look.buttons = "None";
    look.resizable = true;
    look.keepInParent = true;
    childWindow(out, "_ed_ChildWindow", "(348, 50)", "(780, 735)", look);
    TextBoxLook ruleText;
    ruleText.horizontalScrollbar = "Always";
    textBox(out, 1, "_ed_TextBox", "(10, 20)", "(758, 317.952)", 18, ruleText);
    textBox(out, 1, "_ed_errorTextBox", "(10, 590)", "(758, 115)", 13, readOnlyBox("rgb(250, 130, 130)"));
    label(out, 1, "_ed_filenameLabel", "(10, 0)", "(447.2, 28)", "", 14, [] {
        LabelLook look;
        look.mouseTransparent = true;
        return look;
    }());
    label(out, 1, "_ed_unsaved", "(310, 0)", "(77.2, 18)", "[unsaved]", 13, colored("#FF8C8C", true));
    textBox(out, 1, "_ed_syntaxTextBox", "(10, 350)", "(758, 240)", 18, readOnlyBox("#FBFFBF"));
    close(out, 0);
}

void unsavedPrompt(std::ostream& out) {
    WindowLook look;
    look.buttons = "None";
    look.hidden = true;
    childWindow(out, "_wts_ChildWindow", "(340, 230)", "(350, 120)", look);
    button(out, 1, "_wts_save_button", "(10, 80)", "(90, 22)", "Save");
    button(out, 1, "_wts_discard", "(130, 80)", "(90, 20)", "Discard");
    button(out, 1, "_wts_cancel", "(250, 80)", "(90, 22)", "Cancel");
    label(out, 1, "_wts_notification", "(0, 40)", "(347.2, 32.1936)",
          "File has been modified.\nDo you wish to save your changes?", 13, centred());
    label(out, 1, "_wts_filename", "(0, 10)", "(347.2, 28)", "", 18, centred());
    close(out, 0);
}

void fieldPanel(std::ostream& out) {
    panel(out, "Field_Panel", "(4, 60)", "(292, 500)", true);
    radio(out, 1, "_field_rb_0", "(100, 130)", "(18, 18)", "Field Value 0", 13);
    radio(out, 1, "_field_rb_1", "(100, 180)", "(18, 18)", "Field Value 1", 13);
    radio(out, 1, "_field_rb_2", "(100, 230)", "(18, 18)", "Field Value 2", 13);
    radio(out, 1, "_field_rb_3", "(100, 280)", "(18, 18)", "Field Value 3", 13);
    radio(out, 1, "_field_rb_4", "(100, 330)", "(18, 18)", "Field Value 4", 13);
    picture(out, 1, "_field_swatch_0", "(30, 120)", "(44, 44)", "256, 209, 64, 64", true, true);
    picture(out, 1, "_field_swatch_1", "(30, 170)", "(44, 44)", "256, 273, 64, 64", false, true);
    picture(out, 1, "_field_swatch_2", "(30, 220)", "(44, 44)", "256, 337, 64, 64", false);
    picture(out, 1, "_field_swatch_3", "(30, 270)", "(44, 44)", "256, 401, 64, 64", false);
    picture(out, 1, "_field_swatch_4", "(30, 320)", "(44, 44)", "320, 209, 64, 64", false);
    slider(out, 1, "field_brushsize", "(30, 390)", "(230, 16)", "5", "50", "1", "5");
    label(out, 1, "field_brushsize_label", "(4, 370)", "(277.2, 18)", "Brush Size", 13, centred(true));
    button(out, 1, "field_save", "(170, 20)", "(108, 30)", "Save Field");
    button(out, 1, "field_load", "(10, 20)", "(108, 30)", "Load Field");
    button(out, 1, "field_clear", "(170, 60)", "(108, 30)", "Clear Field");
    check(out, 1, "_ft_Adjust_Checkbox", "(30, 420)", "(18, 18)", "   Adjust Default Presumed Location", 10);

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

    label(out, 1, "knob_label", "(63, 460)", "(207.2, 18)", "Adjust Default Presumed Orientation", 10);
    label(out, 1, "knob_value_label", "(70, 470)", "(147.2, 18)", "0", 13, centred());
    close(out, 0);
}

void manipulatePanel(std::ostream& out) {
    panel(out, "manipulate_panel", "(4, 60)", "(292, 220)", true);
    radio(out, 1, "manipu_rb_select", "(90, 40)", "(28, 28)", "Select", 12);
    radio(out, 1, "manipu_rb_deselect", "(90, 80)", "(28, 28)", "Deselect", 12);
    radio(out, 1, "manipu_rb_move", "(90, 120)", "(28, 28)", "Move Selected Cells", 12);
    button(out, 1, "manip_kill", "(70, 170)", "(138, 26)", "Kill Selected Cells");
    close(out, 0);
}

void editorPanel(std::ostream& out) {
    panel(out, "Editor_Panel", "(4, 60)", "(292, 750)", false);
    button(out, 1, "compile_rules", "(90, 60)", "(108, 30)", "Compile Rules");
    button(out, 1, "save_rules", "(170, 20)", "(108, 30)", "Save Rules");
    button(out, 1, "load_rules", "(10, 20)", "(108, 30)", "Load Rules");
    button(out, 1, "syntax_guide_button", "(90, 230)", "(108, 30)", "Syntax Guide");
    close(out, 0);
}

} // namespace

void buildForm(std::ostream& form) {
    sharedRenderers(form);
    iteratePanel(form);
    tabs(form, "top_tab", "(4, 0)", "[\"Blue/Yellow\", \"Monitor\", \"Manipulate\"]");
    cellSorterPanel(form);
    cellRulesPanel(form);
    saveDialog(form);
    loadDialog(form);
    editorWindow(form);
    unsavedPrompt(form);
    fieldPanel(form);
    manipulatePanel(form);
    tabs(form, "bottom_tab", "(4, 30)", "[\"Field Editor\", \"Rule Editor\"]");
    editorPanel(form);
    textBox(form, 0, "_debug_textbox", "(434, 660)", "(608, 155)", 10, readOnlyBox("rgb(190, 190, 190)", true));
    textBox(form, 0, "rule_viewer", "(430, 420)", "(598, 215)", 10, readOnlyBox("#F7FFAB", true));
}
