/*
 * Implements a window whose size is its client area; getFullSize adds borders and the title bar,
 * and getChildOffset places the children below the bar. A press picks one mode in priority order:
 * close button, resize edge, then title-bar drag. mouseMoved carries out the drag or resize from
 * what the press recorded, and mouseNoLongerDown clears every mode. "Closed" is emitted only when
 * both the press and the release land on the close button. When keeping in the parent is on, each
 * setPosition clamps the window. Drawing paints the client, title bar, borders, title buttons from
 * right to left, the title, and the children last so they sit on top.
 */
#include "gui/ChildWindow.h"

#include "gui/FormValues.h"
#include "gui/Paint.h"
#include "gui/TextLayout.h"

#include <algorithm>

namespace gui {

namespace {

// This is the minimum thickness of the grab zone at each edge, so the default 1-pixel border still
// gives a 4-pixel grip.
const float resizeGrip = 4;
// This is the smallest client width or height that resizing can reach.
const float minimumClient = 20;

} // namespace

ChildWindow::ChildWindow() : Container("ChildWindow") { setSize(400, 300); }

ChildWindow::Ptr ChildWindow::create(const std::string& title, unsigned titleButtons) {
    auto window = std::make_shared<ChildWindow>();
    window->setTitle(title);
    window->setTitleButtons(titleButtons);
    return window;
}

void ChildWindow::setKeepInParent(bool keep) {
    m_keepInParent = keep;
    // The rule applies at once, so switching it on pulls a window that is already outside back in.
    keepInsideParent();
}

float ChildWindow::getTitleBarHeight() const {
    // The height is chosen in order: a positive titlebarheight number, then the title bar
    // texture's part height, then 22.
    float height = renderer().getNumber("titlebarheight", 0);
    if (height > 0)
        return height;
    if (const Texture* bar = renderer().getTexture("texturetitlebar"))
        return bar->getPartSize().y;
    return 22;
}

void ChildWindow::setPosition(sf::Vector2f position) {
    Widget::setPosition(position);
    keepInsideParent();
}

void ChildWindow::keepInsideParent() {
    if (!m_keepInParent || !getParent())
        return;
    // Horizontally the window's width counts, so that a window exactly as wide as
    // the room right of its position stays there. Vertically only the title bar
    // must stay inside (it is what the user drags); the client may reach below.
    sf::Vector2f room = getParent()->getClientSize();
    Outline borders = renderer().getOutline("borders", Outline(1));
    sf::Vector2f position = getPosition();
    // With a room width of 300 and a width of 100, x = 250 becomes 200. A window wider than the
    // room makes min negative, and max then pins x to 0.
    position.x = std::max(0.0f, std::min(position.x, room.x - getSize().x));
    // With a room height of 200, a top border of 1 and a bar of 22, y is capped at 177.
    position.y = std::max(0.0f, std::min(position.y, room.y - borders.top - getTitleBarHeight()));
    // This calls Widget::setPosition rather than the override, which would call keepInsideParent
    // again.
    Widget::setPosition(position);
}

sf::Vector2f ChildWindow::getFullSize() const {
    Outline borders = renderer().getOutline("borders", Outline(1));
    sf::Vector2f size = getSize();
    // A client of 400 by 300 with 1-pixel borders and a bar of 22 gives a full size of 402 by 324.
    return {size.x + borders.left + borders.right, size.y + getTitleBarHeight() + borders.top + borders.bottom};
}

sf::Vector2f ChildWindow::getChildOffset() const {
    Outline borders = renderer().getOutline("borders", Outline(1));
    return {borders.left, borders.top + getTitleBarHeight()};
}

bool ChildWindow::loadProperty(const std::string& key, const std::string& value, std::string& error) {
    if (key == "title")
        return FormValues::readString(value, m_title, error);
    if (key == "titlealignment") {
        std::string word = FormValues::toLower(value);
        if (word == "left")
            m_titleAlignment = TitleAlignment::Left;
        else if (word == "center")
            m_titleAlignment = TitleAlignment::Center;
        else if (word == "right")
            m_titleAlignment = TitleAlignment::Right;
        else {
            error = "unknown title alignment \"" + value + "\"";
            return false;
        }
        return true;
    }
    if (key == "titlebuttons") {
        unsigned buttons = None;
        std::string words = FormValues::toLower(value);
        std::size_t start = 0;
        // The list is split on '|', each word is trimmed of spaces and tabs, and case is ignored:
        // "Close | Minimize" gives 1|4 = 5. An empty value or an empty word, as in "close||",
        // trims to "" and is refused.
        while (start <= words.size()) {
            std::size_t bar = words.find('|', start);
            std::string word = words.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
            word.erase(0, word.find_first_not_of(" \t"));
            word.erase(word.find_last_not_of(" \t") + 1);
            if (word == "close")
                buttons |= Close;
            else if (word == "maximize")
                buttons |= Maximize;
            else if (word == "minimize")
                buttons |= Minimize;
            else if (word != "none") {
                error = "unknown title button \"" + word + "\"";
                return false;
            }
            if (bar == std::string::npos)
                break;
            start = bar + 1;
        }
        // This is assigned only after every word has parsed, so a bad word leaves the previous
        // buttons in place.
        m_titleButtons = buttons;
        return true;
    }
    if (key == "resizable" || key == "keepinparent") {
        bool flag = false;
        if (!FormValues::readBool(value, flag, error))
            return false;
        if (key == "resizable")
            m_resizable = flag;
        else
            setKeepInParent(flag);
        return true;
    }
    // These keys are accepted and ignored.
    if (key == "minimumsize" || key == "maximumsize")
        return true;
    return Container::loadProperty(key, value, error);
}

sf::FloatRect ChildWindow::closeButtonRect() const {
    // Without a close button the rect is empty, so no click ever registers as a close press.
    if (!(m_titleButtons & Close))
        return {};
    Outline borders = renderer().getOutline("borders", Outline(1));
    float bar = getTitleBarHeight();
    // The default button is a square at 60 percent of the bar, so a bar of 22 gives a side of
    // 13.2.
    sf::Vector2f size(bar * 0.6f, bar * 0.6f);
    auto sub = renderer().getSubRenderer("closebutton");
    if (sub) {
        if (const Texture* texture = sub->getTexture("texture"))
            size = texture->getPartSize();
    }
    float side = renderer().getNumber("distancetoside", 3);
    // This is right-aligned inside the right border and side distance and centred vertically in
    // the bar, matching where draw places the close button, which it draws first.
    return {getFullSize().x - borders.right - side - size.x, borders.top + (bar - size.y) / 2, size.x, size.y};
}

unsigned ChildWindow::edgeAt(sf::Vector2f local) const {
    if (!m_resizable)
        return EdgeNone;
    sf::Vector2f full = getFullSize();
    Outline borders = renderer().getOutline("borders", Outline(1));
    unsigned edges = EdgeNone;
    // Side edges count only below the title bar, while the bottom edge spans the full width, so a
    // lower corner yields two flags such as EdgeLeft|EdgeBottom.
    if (local.y >= borders.top + getTitleBarHeight()) {
        if (local.x < std::max(borders.left, resizeGrip))
            edges |= EdgeLeft;
        if (local.x >= full.x - std::max(borders.right, resizeGrip))
            edges |= EdgeRight;
    }
    if (local.y >= full.y - std::max(borders.bottom, resizeGrip))
        edges |= EdgeBottom;
    return edges;
}

Widget::Ptr ChildWindow::findWidgetAt(sf::Vector2f local) {
    // The resize grips lie over the children along the edges.
    if (isVisible() && isMouseOn(local) && edgeAt(local) != EdgeNone && !isIgnoringMouseEvents())
        return shared_from_this();
    return Container::findWidgetAt(local);
}

bool ChildWindow::isMouseOn(sf::Vector2f local) const {
    sf::Vector2f full = getFullSize();
    // The hit area is the full rectangle, including the borders and the title bar.
    return local.x >= 0 && local.y >= 0 && local.x < full.x && local.y < full.y;
}

void ChildWindow::mousePressed(sf::Vector2f local) {
    Container::mousePressed(local);
    // The close button is tested before the edges and the title bar, so a press on it never starts
    // a drag.
    if (closeButtonRect().contains(local)) {
        m_closePressed = true;
        return;
    }
    m_resizing = edgeAt(local);
    if (m_resizing != EdgeNone) {
        // The press point is stored in parent coordinates because local coordinates shift while
        // the window moves or resizes.
        m_resizePress = getPosition() + local;
        m_resizeStartSize = getSize();
        m_resizeStartPosition = getPosition();
        return;
    }
    Outline borders = renderer().getOutline("borders", Outline(1));
    if (local.y < borders.top + getTitleBarHeight()) {
        m_dragging = true;
        m_dragOffset = local;
    }
}

void ChildWindow::mouseReleased(sf::Vector2f local) {
    Container::mouseReleased(local);
    // This fires only if the press began on the close button and the release is still on it.
    if (m_closePressed && closeButtonRect().contains(local)) {
        m_closePressed = false;
        emit("Closed");
    }
}

void ChildWindow::mouseNoLongerDown() {
    Container::mouseNoLongerDown();
    // Leaving the down state ends every mode, so a release outside the window cannot leave a drag
    // running.
    m_dragging = false;
    m_resizing = EdgeNone;
    m_closePressed = false;
}

void ChildWindow::mouseMoved(sf::Vector2f local) {
    // draw reads this point to highlight the title button under the pointer.
    m_closeHoverPoint = local;
    if (m_dragging) {
        // Offsetting by the grab point keeps that point under the cursor, and setPosition applies
        // any clamp.
        setPosition(getPosition() + local - m_dragOffset);
        return;
    }
    if (m_resizing == EdgeNone)
        return;
    // This is the pointer's travel since the press, in parent coordinates.
    sf::Vector2f moved = getPosition() + local - m_resizePress;
    sf::Vector2f size = m_resizeStartSize;
    sf::Vector2f position = m_resizeStartPosition;
    if (m_resizing & EdgeRight)
        size.x = std::max(minimumClient, m_resizeStartSize.x + moved.x);
    if (m_resizing & EdgeBottom)
        size.y = std::max(minimumClient, m_resizeStartSize.y + moved.y);
    if (m_resizing & EdgeLeft) {
        size.x = std::max(minimumClient, m_resizeStartSize.x - moved.x);
        // Dragging the left edge keeps the right edge fixed. Starting at x 100 with width 200, a
        // move of +50 gives width 150 at x 150. A move of +190 hits the 20 minimum and gives width
        // 20 at x 280.
        position.x = m_resizeStartPosition.x + m_resizeStartSize.x - size.x;
    }
    // The size is set before the position so that a clamp applied during setPosition sees the new
    // size.
    setSize(size);
    setPosition(position);
}

void ChildWindow::draw(sf::RenderTarget& target, sf::RenderStates states) const {
    const Renderer& look = renderer();
    sf::Vector2f full = getFullSize();
    Outline borders = look.getOutline("borders", Outline(1));
    float bar = getTitleBarHeight();
    sf::FloatRect barArea(borders.left, borders.top, full.x - borders.left - borders.right, bar);
    sf::FloatRect client(getChildOffset(), getSize());

    if (const Texture* background = look.getTexture("texturebackground"))
        background->draw(target, states, client);
    else
        Paint::fillRect(target, states, client, look.getColor("backgroundcolor", sf::Color(80, 80, 80)));
    if (const Texture* titleBar = look.getTexture("texturetitlebar"))
        titleBar->draw(target, states, barArea);
    else
        Paint::fillRect(target, states, barArea, look.getColor("titlebarcolor", sf::Color(50, 50, 60)));
    // The border is drawn around the full rectangle, enclosing both the bar and the client.
    Paint::borders(target, states, {{0, 0}, full}, borders, look.getColor("bordercolor", sf::Color::Black));

    // Title buttons, right to left: close, maximize, minimize.
    float side = look.getNumber("distancetoside", 3);
    float between = look.getNumber("paddingbetweenbuttons", 1);
    // This cursor moves left past each drawn button, so title buttons stack inward from the right.
    float right = full.x - borders.right - side;
    struct ButtonKind {
        unsigned flag;
        const char* renderer;
    } kinds[] = {{Close, "closebutton"}, {Maximize, "maximizebutton"}, {Minimize, "minimizebutton"}};
    for (const ButtonKind& kind : kinds) {
        if (!(m_titleButtons & kind.flag))
            continue;
        auto sub = look.getSubRenderer(kind.renderer);
        const Texture* texture = sub ? sub->getTexture("texture") : nullptr;
        sf::Vector2f size = texture ? texture->getPartSize() : sf::Vector2f(bar * 0.6f, bar * 0.6f);
        sf::FloatRect area(right - size.x, borders.top + (bar - size.y) / 2, size.x, size.y);
        // Hover tests the last pointer position; its initial (-1, -1) lies outside every button.
        bool hover = isMouseHovering() && area.contains(m_closeHoverPoint);
        // Only the close button tracks a press, so only it can show a down texture.
        bool down = hover && kind.flag == Close && m_closePressed;
        const Texture* shown = nullptr;
        // The texture is chosen in order: down, then hover, then the normal texture; with none of
        // these, a red fill is drawn whose shade changes on hover.
        if (sub && down)
            shown = sub->getTexture("texturedown");
        if (sub && !shown && hover)
            shown = sub->getTexture("texturehover");
        if (!shown)
            shown = texture;
        if (shown) {
            shown->draw(target, states, area);
        } else {
            Paint::fillRect(target, states, area, hover ? sf::Color(200, 70, 70) : sf::Color(150, 60, 60));
        }
        right -= size.x + between;
    }

    if (!m_title.empty()) {
        const sf::Font& font = getFont();
        // The font size is 55 percent of the bar with a floor of 8, so a bar of 22 gives 12. Any
        // text size other than 13 replaces this value.
        unsigned size = static_cast<unsigned>(std::max(8.0f, bar * 0.55f));
        if (getTextSize() != 13)
            size = getTextSize();
        std::u32string title = FormValues::fromUtf8(m_title);
        float width = TextLayout::width(font, title, 0, title.size(), size);
        float left = barArea.left + side;
        if (m_titleAlignment == TitleAlignment::Center)
            left = barArea.left + (barArea.width - width) / 2;
        else if (m_titleAlignment == TitleAlignment::Right)
            left = right - width;
        float lineHeight = Paint::lineHeight(font, size);
        // The title is centred vertically in the bar using the font's line height.
        Paint::drawLine(target, states, font, title, size, look.getColor("titlecolor", sf::Color(190, 190, 190)),
                        {left, barArea.top + (bar - lineHeight) / 2});
    }
    drawChildren(target, states);
}

} // namespace gui
