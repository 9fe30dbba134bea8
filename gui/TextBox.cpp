/*
 * A multi-line text editor widget whose UTF-32 text and selection live in m_editor and are wrapped
 * lazily into rows (m_lines) whenever m_layoutDirty is set. Every caret move or text change runs
 * through edit(), and then afterEdit() marks the layout stale, scrolls the caret into view and
 * emits TextChanged or SelectionChanged. Undo and redo keep whole snapshots on two stacks, and a
 * run of typed characters joins a single step. Scroll offsets are clamped against the current
 * layout, and the scrollbars are re-placed from that layout before each press, drag, wheel or
 * draw. Drawing paints the background, an optional line-number gutter, the rows split around the
 * selection and colour spans, the caret, and the scrollbars last.
 */
#include "gui/TextBox.h"

#include "gui/FormValues.h"
#include "gui/Paint.h"
#include "gui/TextEditing.h"

#include <algorithm>
#include <cmath>

namespace gui {

namespace {

// Copies the code points one by one and drops carriage returns, so "a\r\nb" becomes "a\nb". This
// is the converter handed to TextEditing::applyKey.
std::u32string fromSfString(const sf::String& string) {
    std::u32string text;
    for (sf::Uint32 c : string) {
        if (c != U'\r')
            text += static_cast<char32_t>(c);
    }
    return text;
}

// The width of the vertical bar and the height of the horizontal one.
const float scrollbarThickness = 16;

// Matches the word case-insensitively. On an unknown word it leaves policy untouched and puts the
// original, un-lowered value in the error.
bool readPolicy(const std::string& value, TextBox::ScrollbarPolicy& policy, std::string& error) {
    std::string word = FormValues::toLower(value);
    if (word == "automatic")
        policy = TextBox::ScrollbarPolicy::Automatic;
    else if (word == "always")
        policy = TextBox::ScrollbarPolicy::Always;
    else if (word == "never")
        policy = TextBox::ScrollbarPolicy::Never;
    else {
        error = "unknown scrollbar policy \"" + value + "\"";
        return false;
    }
    return true;
}

} // namespace

// Both bars use the same thickness that textArea() and the track rectangles reserve for them.
TextBox::TextBox()
    : Widget("TextBox"),
      m_verticalBar(Scrollbar::Orientation::Vertical, scrollbarThickness),
      m_horizontalBar(Scrollbar::Orientation::Horizontal, scrollbarThickness) {
    setSize(360, 190);
}

TextBox::Ptr TextBox::create() { return std::make_shared<TextBox>(); }

// Replacing the whole text also throws away the undo and redo history, any typing run and the
// marked line, because none of them would fit the new text.
void TextBox::setText(const std::string& text) {
    m_editor.setText(FormValues::fromUtf8(text));
    m_layoutDirty = true;
    m_undo.clear();
    m_redo.clear();
    // The all-ones value means no typing run, so the next typed character cannot join an older
    // undo step.
    m_typingAt = static_cast<std::size_t>(-1);
    m_markedLine = -1;
    // The layout is dirty at this point, so clampScroll re-wraps the new text before it limits the
    // scroll to it.
    clampScroll();
}

void TextBox::addText(const std::string& text) {
    if (text.empty())
        return;
    // The layout is brought up to date first so that contentHeight() describes the text before the
    // append.
    layout();
    float lastScroll = std::max(0.0f, contentHeight() - textArea().height);
    // Follows the end only if the view was at the bottom, with half a pixel of slack. Example:
    // content 500 and area 184 give lastScroll 316, so a scroll of 315.7 still counts as at the
    // end.
    bool followEnd = m_scroll.y >= lastScroll - 0.5f;
    std::size_t oldSize = m_editor.getText().size();
    m_editor.append(FormValues::fromUtf8(text));
    // Only the last paragraph is re-wrapped. The append does not go through edit(), so it records
    // no undo step and does not move the view to the caret.
    relayoutFrom(oldSize);
    if (followEnd)
        m_scroll.y = std::max(0.0f, contentHeight() - textArea().height);
    clampScroll();
}

std::string TextBox::getText() const { return FormValues::toUtf8(m_editor.getText()); }

std::string TextBox::getSelectedText() const { return FormValues::toUtf8(m_editor.getSelectedText()); }

std::string TextBox::getCaretLine() const {
    const std::u32string& text = m_editor.getText();
    const std::size_t caret = std::min(m_editor.getCaret(), text.size());
    // Looks for the break before the caret. The caret==0 case avoids computing caret-1 on zero.
    const std::size_t before = caret == 0 ? std::u32string::npos : text.rfind(U'\n', caret - 1);
    const std::size_t start = before == std::u32string::npos ? 0 : before + 1;
    const std::size_t end = std::min(text.find(U'\n', caret), text.size());
    // Returns the logical line, not the wrapped row. Example: in "ab\ncd" with the caret at 4, the
    // break found is at 2, so start is 3 and end is 5, giving "cd".
    return FormValues::toUtf8(text.substr(start, end - start));
}

void TextBox::setColorSpans(std::vector<ColorSpan> spans) { m_colorSpans = std::move(spans); }

void TextBox::setLineNumbers(bool on) {
    m_lineNumbers = on;
    m_layoutDirty = true;
}

// Any negative value becomes -1, which matches no zero-based line number in draw().
void TextBox::setMarkedLine(long line) { m_markedLine = line < 0 ? -1 : line; }

namespace {
// Enough undo steps for a long session of typing, without keeping copies
// of a long text without end.
constexpr std::size_t undoDepth = 200;
} // namespace

void TextBox::restore(const Snapshot& state) {
    // The old selection is kept so that afterEdit can decide whether to emit SelectionChanged.
    const std::size_t oldStart = m_editor.selectionStart();
    const std::size_t oldEnd = m_editor.selectionEnd();
    m_editor.setText(state.text);
    m_editor.select(state.anchor, state.caret);
    m_typingAt = static_cast<std::size_t>(-1);
    // A restore always counts as a change: the layout is redone, the mark is cleared and
    // TextChanged is emitted.
    afterEdit(true, oldStart, oldEnd);
}

bool TextBox::undo() {
    if (m_readOnly || m_undo.empty())
        return false;
    // The current state goes onto the other stack before the restore, so a redo can return to it.
    m_redo.push_back(snapshot());
    Snapshot previous = std::move(m_undo.back());
    m_undo.pop_back();
    restore(previous);
    return true;
}

bool TextBox::redo() {
    if (m_readOnly || m_redo.empty())
        return false;
    m_undo.push_back(snapshot());
    Snapshot next = std::move(m_redo.back());
    m_redo.pop_back();
    restore(next);
    return true;
}

// A new edit makes the redo stack meaningless, so it is cleared.
void TextBox::rememberEdit(Snapshot before, bool typing, bool goesOnTyping) {
    m_redo.clear();
    // A character that goes on with a word pushes nothing; it joins the step pushed by the word's
    // first character. Past undoDepth the oldest step is dropped.
    if (!goesOnTyping) {
        m_undo.push_back(std::move(before));
        if (m_undo.size() > undoDepth)
            m_undo.erase(m_undo.begin());
    }
    // m_typingAt remembers where the caret stands after a typed character; the next character
    // joins the run only if it is typed at that spot.
    m_typingAt = typing ? m_editor.getCaret() : static_cast<std::size_t>(-1);
}

bool TextBox::findNext(const std::string& needle) {
    const std::u32string wanted = FormValues::fromUtf8(needle);
    const std::u32string& text = m_editor.getText();
    if (wanted.empty())
        return false;
    // The search starts at the selection end, so repeated calls step from one match to the next.
    // When nothing is found further on, it wraps around and searches from the start.
    std::size_t found = text.find(wanted, m_editor.selectionEnd());
    if (found == std::u32string::npos)
        found = text.find(wanted);
    if (found == std::u32string::npos)
        return false;
    // Selecting through setSelectedText scrolls the match into view and may emit SelectionChanged.
    setSelectedText(found, found + wanted.size());
    return true;
}

template <typename Change>
void TextBox::edit(Change change) {
    // The selection is captured before the change so that afterEdit can compare it with the new
    // one.
    std::size_t oldStart = m_editor.selectionStart();
    std::size_t oldEnd = m_editor.selectionEnd();
    EditResult result = change();
    // Untouched skips afterEdit entirely: no scrolling and no signals. Changed, unlike Moved, also
    // forces the text to be wrapped again.
    if (result != EditResult::Untouched)
        afterEdit(result == EditResult::Changed, oldStart, oldEnd);
}

void TextBox::setSelectedText(std::size_t selectionStart, std::size_t selectionEnd) {
    edit([&] {
        m_editor.select(selectionStart, selectionEnd);
        return EditResult::Moved;
    });
}

// With extend false, any selection is dropped.
void TextBox::setCaretPosition(std::size_t position) { moveCaretTo(position, false); }

void TextBox::setHorizontalScrollbarPolicy(ScrollbarPolicy policy) {
    m_horizontalPolicy = policy;
    // The policy decides whether the text wraps to the visible width, so the rows must be rebuilt.
    m_layoutDirty = true;
}

// Counts wrapped rows, not the lines between line breaks.
std::size_t TextBox::getLinesCount() const {
    layout();
    return m_lines.size();
}

void TextBox::setVerticalScroll(float pixels) {
    m_scroll.y = pixels;
    clampScroll();
}

void TextBox::setSize(sf::Vector2f size) {
    Widget::setSize(size);
    // A new width changes where rows wrap.
    m_layoutDirty = true;
}

void TextBox::setTextSize(unsigned size) {
    Widget::setTextSize(size);
    // A new size changes the glyph widths, so rows must be wrapped again.
    m_layoutDirty = true;
}

bool TextBox::loadProperty(const std::string& key, const std::string& value, std::string& error) {
    // defaulttext is parsed so that a malformed value is still reported as an error, but its value
    // is not kept here.
    if (key == "text" || key == "defaulttext") {
        std::string text;
        if (!FormValues::readString(value, text, error))
            return false;
        if (key == "text")
            setText(text);
        return true;
    }
    bool ok = false;
    // When the shared editing properties recognise the key, ok carries whether the value was
    // accepted.
    if (TextEditing::loadProperty(key, value, m_editor, m_readOnly, ok, error))
        return ok;
    if (key == "horizontalscrollbarpolicy" || key == "verticalscrollbarpolicy") {
        ScrollbarPolicy policy;
        if (!readPolicy(value, policy, error))
            return false;
        if (key == "horizontalscrollbarpolicy")
            setHorizontalScrollbarPolicy(policy);
        else
            setVerticalScrollbarPolicy(policy);
        return true;
    }
    // Any key not handled above falls through to the base widget.
    return Widget::loadProperty(key, value, error);
}

// ---- Layout ----

float TextBox::lineHeight() const { return Paint::lineHeight(getFont(), getTextSize()); }

// Example: 12 rows at 18 pixels give 216.
float TextBox::contentHeight() const { return lineHeight() * static_cast<float>(m_lines.size()); }

// Under Automatic the bar shows only when the widest row is wider than the text area;
// m_longestLine stays 0 under Never.
bool TextBox::showsHorizontalScrollbar() const {
    if (m_horizontalPolicy == ScrollbarPolicy::Always)
        return true;
    if (m_horizontalPolicy == ScrollbarPolicy::Never)
        return false;
    layout();
    return m_longestLine > textArea().width;
}

bool TextBox::showsVerticalScrollbar() const {
    if (m_verticalPolicy == ScrollbarPolicy::Always)
        return true;
    if (m_verticalPolicy == ScrollbarPolicy::Never)
        return false;
    layout();
    return contentHeight() > textArea().height;
}

// The rectangle is in widget-local coordinates. Example: a 360x190 box with the default borders of
// 1 and padding of 2, vertical Automatic and no line numbers gives left 3, top 3, width 360-2-4-16
// = 338 and height 190-2-4 = 184.
sf::FloatRect TextBox::textArea() const {
    const Renderer& look = renderer();
    Outline borders = look.getOutline("borders", Outline(1));
    Outline padding = look.getOutline("padding", Outline(2));
    sf::Vector2f size = getSize();
    float width = size.x - borders.left - borders.right - padding.left - padding.right;
    float height = size.y - borders.top - borders.bottom - padding.top - padding.bottom;
    // The vertical bar is always reserved while it may show, so lines do not
    // re-wrap when it comes and goes.
    if (m_verticalPolicy != ScrollbarPolicy::Never)
        width -= scrollbarThickness;
    // The horizontal bar's height is reserved only under Always; under Automatic the bar is drawn
    // over the bottom of the text area.
    if (m_horizontalPolicy == ScrollbarPolicy::Always)
        height -= scrollbarThickness;
    const float gutter = gutterWidth();
    width -= gutter;
    // Both sizes are clamped at zero so that a tiny widget never yields a negative area.
    return {borders.left + padding.left + gutter, borders.top + padding.top, std::max(0.0f, width),
            std::max(0.0f, height)};
}

// Sizes the gutter from the current m_lines, that is, wrapped rows. It does not re-run the layout,
// so during layout() it sees the previous row count.
float TextBox::gutterWidth() const {
    if (!m_lineNumbers)
        return 0;
    // Room for three digits at least, so that the text does not jump
    // sideways while a short file grows.
    std::size_t digits = 1;
    // Counts the decimal digits of the row count. Example: 1234 rows give 4 digits; with a '0' 9
    // pixels wide the gutter is 4*9+14 = 50.
    for (std::size_t count = std::max<std::size_t>(m_lines.size(), 1); count >= 10; count /= 10)
        ++digits;
    digits = std::max<std::size_t>(digits, 3);
    return static_cast<float>(digits) * TextLayout::advance(getFont(), U'0', getTextSize()) + 14;
}

void TextBox::layout() const {
    if (!m_layoutDirty)
        return;
    // The flag is cleared before the work, and it is set again by any later change.
    m_layoutDirty = false;
    const sf::Font& font = getFont();
    // The text is wrapped to the visible width (at least 1 pixel) only under Never. Otherwise a
    // width of 0 is passed and rows are measured for sideways scrolling.
    float wrapWidth = m_horizontalPolicy == ScrollbarPolicy::Never ? std::max(1.0f, textArea().width) : 0;
    m_lines = TextLayout::wrap(m_editor.getText(), font, getTextSize(), wrapWidth);
    m_longestLine = 0;
    // Only sideways scrolling needs the widest line.
    if (m_horizontalPolicy == ScrollbarPolicy::Never)
        return;
    for (const Line& line : m_lines)
        m_longestLine = std::max(m_longestLine,
                                 TextLayout::width(font, m_editor.getText(), line.start, line.end, getTextSize()));
}

// oldSize is the text length before the append. A stale or empty layout falls back to a full
// re-wrap.
void TextBox::relayoutFrom(std::size_t oldSize) {
    // A pane that grows line by line every frame must not wrap its whole
    // text again each time: only the last paragraph can change.
    if (m_layoutDirty || m_lines.empty()) {
        m_layoutDirty = true;
        layout();
        return;
    }
    const std::u32string& text = m_editor.getText();
    // The last paragraph starts after the last line break of the old text.
    std::size_t from = 0;
    if (oldSize > 0) {
        // Looks for the last break at or before the old final character. Example: old "ab\ncd" (5
        // characters) plus "ef\ngh" finds the break at 2, so from is 3.
        std::size_t lastBreak = text.rfind(U'\n', oldSize - 1);
        if (lastBreak != std::u32string::npos)
            from = lastBreak + 1;
    }
    // Drops the rows of the old last paragraph. Rows before it keep their offsets.
    while (!m_lines.empty() && m_lines.back().start >= from)
        m_lines.pop_back();
    const sf::Font& font = getFont();
    float wrapWidth = m_horizontalPolicy == ScrollbarPolicy::Never ? std::max(1.0f, textArea().width) : 0;
    std::u32string tail = text.substr(from);
    // The tail is wrapped alone, so its offsets (start, end, next) are shifted back into
    // whole-text positions. m_longestLine is only raised here and never recomputed.
    for (Line line : TextLayout::wrap(tail, font, getTextSize(), wrapWidth)) {
        line.start += from;
        line.end += from;
        line.next += from;
        m_lines.push_back(line);
        if (m_horizontalPolicy != ScrollbarPolicy::Never)
            m_longestLine = std::max(m_longestLine, TextLayout::width(font, text, line.start, line.end, getTextSize()));
    }
}

// Returns the last row whose start is at or before index, found by a linear scan. An index past
// the end maps to the last row.
std::size_t TextBox::lineOf(std::size_t index) const {
    layout();
    std::size_t row = 0;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].start <= index)
            row = i;
        else
            break;
    }
    return row;
}

// The pixel x is measured from the row's start. An index beyond the row end is clamped to that
// end.
float TextBox::xOf(std::size_t index) const {
    const Line& line = m_lines[lineOf(index)];
    return TextLayout::width(getFont(), m_editor.getText(), line.start, std::min(index, line.end), getTextSize());
}

std::size_t TextBox::indexAt(sf::Vector2f local) const {
    layout();
    sf::FloatRect area = textArea();
    float y = local.y - area.top + m_scroll.y;
    // The row is picked from y with floor and then clamped into the rows that exist, so a click
    // above or below the text lands on the first or last row.
    long row = static_cast<long>(std::floor(y / lineHeight()));
    row = std::max(0L, std::min(row, static_cast<long>(m_lines.size()) - 1));
    const Line& line = m_lines[static_cast<std::size_t>(row)];
    float x = local.x - area.left + m_scroll.x;
    float left = 0;
    const std::u32string& text = m_editor.getText();
    // The caret goes before a character when x lies left of its midpoint. Example: with 8-pixel
    // characters and x = 13, the midpoints are 4, 12 and 20, so the index is start+2.
    for (std::size_t i = line.start; i < line.end; ++i) {
        float step = TextLayout::advance(getFont(), text[i], getTextSize());
        if (x < left + step / 2)
            return i;
        left += step;
    }
    return line.end;
}

void TextBox::clampScroll() {
    layout();
    sf::FloatRect area = textArea();
    float maxY = std::max(0.0f, contentHeight() - area.height);
    m_scroll.y = std::max(0.0f, std::min(m_scroll.y, maxY));
    // The extra 2 pixels leave room for the caret after the longest row. Under Never there is no
    // sideways scroll at all.
    float maxX = m_horizontalPolicy == ScrollbarPolicy::Never ? 0 : std::max(0.0f, m_longestLine + 2 - area.width);
    m_scroll.x = std::max(0.0f, std::min(m_scroll.x, maxX));
}

void TextBox::scrollToCaret() {
    layout();
    sf::FloatRect area = textArea();
    // The view scrolls as little as possible: a row above the view aligns to the top, one below it
    // to the bottom. Example: with line height 18, area 184 and caret row 12, the top is 216, so a
    // scroll of 0 becomes 216+18-184 = 50.
    float top = lineHeight() * static_cast<float>(lineOf(m_editor.getCaret()));
    if (top < m_scroll.y)
        m_scroll.y = top;
    else if (top + lineHeight() > m_scroll.y + area.height)
        m_scroll.y = top + lineHeight() - area.height;
    // Horizontal follow works the same way and keeps the 2-pixel caret margin.
    if (m_horizontalPolicy != ScrollbarPolicy::Never) {
        float x = xOf(m_editor.getCaret());
        if (x < m_scroll.x)
            m_scroll.x = x;
        else if (x + 2 > m_scroll.x + area.width)
            m_scroll.x = x + 2 - area.width;
    }
    clampScroll();
}

void TextBox::moveCaretTo(std::size_t position, bool extend) {
    // Reported as Moved, so the text is not re-wrapped. With extend set, the anchor stays where it
    // is.
    edit([&] {
        m_editor.moveCaret(position, extend);
        return EditResult::Moved;
    });
}

void TextBox::afterEdit(bool changed, std::size_t oldStart, std::size_t oldEnd) {
    // The layout is marked dirty before scrollToCaret, so scrolling measures the new rows.
    if (changed) {
        m_layoutDirty = true;
        // The mark stands for the text as it was (a compile error's line).
        m_markedLine = -1;
    }
    scrollToCaret();
    if (changed)
        emit("TextChanged");
    std::size_t start = m_editor.selectionStart();
    std::size_t end = m_editor.selectionEnd();
    bool wasEmpty = oldStart == oldEnd;
    bool isEmpty = start == end;
    // A plain caret move with no selection before or after emits nothing. Example: caret 3 to
    // caret 5 is silent, while 3..3 to 3..5 emits.
    if ((start != oldStart || end != oldEnd) && !(wasEmpty && isEmpty))
        emit("SelectionChanged");
}

// ---- Scrollbars ----

sf::FloatRect TextBox::verticalTrack() const {
    // The track hugs the right border and stops short of the bottom when the horizontal bar is
    // always shown, so the two do not overlap in the corner.
    Outline borders = renderer().getOutline("borders", Outline(1));
    sf::Vector2f size = getSize();
    float bottom = m_horizontalPolicy == ScrollbarPolicy::Always ? scrollbarThickness : 0;
    return {size.x - borders.right - scrollbarThickness, borders.top, scrollbarThickness,
            size.y - borders.top - borders.bottom - bottom};
}

sf::FloatRect TextBox::horizontalTrack() const {
    Outline borders = renderer().getOutline("borders", Outline(1));
    sf::Vector2f size = getSize();
    // The track leaves room for the vertical bar whenever that bar may show, matching the width
    // textArea() reserves.
    float right = m_verticalPolicy != ScrollbarPolicy::Never ? scrollbarThickness : 0;
    return {borders.left, size.y - borders.bottom - scrollbarThickness,
            size.x - borders.left - borders.right - right, scrollbarThickness};
}

// Loads each bar with the content length, the visible length and the largest scroll from the
// current layout. Presses, drags and the wheel depend on this being done first.
void TextBox::placeScrollbars() const {
    sf::FloatRect area = textArea();
    float content = contentHeight();
    m_verticalBar.setTrack(verticalTrack());
    m_verticalBar.setLengths(content, area.height, content - area.height);
    m_verticalBar.setValue(m_scroll.y);
    m_verticalBar.setStep(lineHeight());
    // The caret may stand 2 pixels past the end of the longest line.
    m_horizontalBar.setTrack(horizontalTrack());
    m_horizontalBar.setLengths(m_longestLine, area.width, m_longestLine + 2 - area.width);
    m_horizontalBar.setValue(m_scroll.x);
}

// ---- Events ----

void TextBox::mousePressed(sf::Vector2f local) {
    Widget::mousePressed(local);
    // The layout is updated before placing the bars, so their lengths match the current text.
    layout();
    placeScrollbars();
    // A press on a bar is consumed whether or not the bar moved. The vertical bar is checked
    // first.
    if (showsVerticalScrollbar() && m_verticalBar.contains(local)) {
        if (m_verticalBar.press(local))
            setVerticalScroll(m_verticalBar.getValue());
        return;
    }
    if (showsHorizontalScrollbar() && m_horizontalBar.contains(local)) {
        if (m_horizontalBar.press(local)) {
            m_scroll.x = m_horizontalBar.getValue();
            clampScroll();
        }
        return;
    }
    // Shift is read from the live keyboard state at the moment of the press.
    bool shift = sf::Keyboard::isKeyPressed(sf::Keyboard::LShift) || sf::Keyboard::isKeyPressed(sf::Keyboard::RShift);
    std::size_t index = indexAt(local);
    // A double click means the same index pressed again within 500 ms. Resetting m_lastPressIndex
    // afterwards makes a third click start fresh.
    bool doubleClick = index == m_lastPressIndex && m_sinceLastPress.getElapsedTime() < sf::milliseconds(500);
    m_lastPressIndex = doubleClick ? static_cast<std::size_t>(-1) : index;
    m_sinceLastPress.restart();
    // With Shift held, a double click falls through and extends the selection instead.
    if (doubleClick && !shift) {
        selectWordAt(index);
        emit("DoubleClicked");
        return;
    }
    // Keeps mouseMoved extending the selection until mouseNoLongerDown clears the flag.
    m_selecting = true;
    moveCaretTo(index, shift);
}

// A double click takes the run of characters between blanks, so a file name
// such as "my_rules.zvr" is taken whole.
void TextBox::selectWordAt(std::size_t index) {
    const std::u32string& text = m_editor.getText();
    // Only space, tab and line feed count as blanks. Example: in "open my_rules" an index of 4, on
    // the space, selects "open", because the scan left starts at the character before the index.
    auto isBlank = [](char32_t c) { return c == U' ' || c == U'\t' || c == U'\n'; };
    std::size_t start = std::min(index, text.size());
    std::size_t end = start;
    while (start > 0 && !isBlank(text[start - 1]))
        --start;
    while (end < text.size() && !isBlank(text[end]))
        ++end;
    edit([&] {
        m_editor.select(start, end);
        return EditResult::Moved;
    });
}

// Does nothing beyond the base handler; drag selection ends in mouseNoLongerDown.
void TextBox::mouseReleased(sf::Vector2f local) { Widget::mouseReleased(local); }

void TextBox::mouseNoLongerDown() {
    Widget::mouseNoLongerDown();
    // Ends drag selection and any vertical bar drag.
    m_selecting = false;
    m_verticalBar.release();
}

void TextBox::mouseMoved(sf::Vector2f local) {
    // A vertical bar drag takes precedence. The bar is re-placed first so that the drag maps to
    // the current geometry.
    if (m_verticalBar.isDragging()) {
        placeScrollbars();
        setVerticalScroll(m_verticalBar.drag(local));
        return;
    }
    if (m_selecting)
        moveCaretTo(indexAt(local), true);
}

// The wheel moves by the bar's step, set to one line height. The event is reported as handled even
// when no bar shows.
bool TextBox::mouseWheelScrolled(float delta, sf::Vector2f) {
    layout();
    placeScrollbars();
    setVerticalScroll(m_verticalBar.wheel(delta));
    return true;
}

bool TextBox::keyPressed(const sf::Event::KeyEvent& key) {
    // Rows must be current before the caret's row and x are read.
    layout();
    std::size_t caret = m_editor.getCaret();
    const std::u32string& text = m_editor.getText();
    std::size_t row = lineOf(caret);
    // Keeps the caret's x when moving to another row by aiming at the middle of that row in local
    // coordinates. The 0.01 nudges a point that falls exactly on a character edge.
    auto positionInRow = [&](std::size_t targetRow) {
        float x = xOf(caret);
        sf::FloatRect area = textArea();
        return indexAt({area.left + x - m_scroll.x + 0.01f,
                        area.top + lineHeight() * (static_cast<float>(targetRow) + 0.5f) - m_scroll.y});
    };
    // Example: an area 184 high with 18-pixel lines gives 10 visible rows. There is at least 1.
    std::size_t visibleRows = std::max(1.0f, std::floor(textArea().height / lineHeight()));

    // Ctrl+Z undoes, and Ctrl+Shift+Z or Ctrl+Y redoes. Either is reported as handled only when
    // the box is editable.
    if (key.control && !key.alt && (key.code == sf::Keyboard::Z || key.code == sf::Keyboard::Y)) {
        if (key.code == sf::Keyboard::Y || key.shift)
            redo();
        else
            undo();
        return !m_readOnly;
    }

    // Only keys that may change the text pay for a copy of it.
    const bool movesOnly = key.code == sf::Keyboard::Left || key.code == sf::Keyboard::Right ||
                           key.code == sf::Keyboard::Up || key.code == sf::Keyboard::Down ||
                           key.code == sf::Keyboard::Home || key.code == sf::Keyboard::End ||
                           key.code == sf::Keyboard::PageUp || key.code == sf::Keyboard::PageDown ||
                           (key.control && (key.code == sf::Keyboard::C || key.code == sf::Keyboard::A));
    // A snapshot is taken only when editable and the key is not one that can only move the caret,
    // select or copy.
    Snapshot before;
    if (!m_readOnly && !movesOnly)
        before = snapshot();
    bool handled = false;
    bool changed = false;
    edit([&] {
        // The key handling shared with other text widgets decides first and reports whether it
        // handled the key, touched the editor or changed the text.
        TextEditing::KeyOutcome shared = TextEditing::applyKey(m_editor, key, m_readOnly, fromSfString);
        handled = shared.handled;
        changed = shared.changed;
        if (!shared.touched)
            return EditResult::Untouched;
        return shared.changed ? EditResult::Changed : EditResult::Moved;
    });
    // A key edit is its own undo step and ends any typing run.
    if (changed)
        rememberEdit(std::move(before), false, false);
    if (handled)
        return true;
    // Ctrl+Home and Ctrl+End reach the ends of the whole text, but only if the shared handling
    // left them alone.
    if (key.control) {
        switch (key.code) {
        case sf::Keyboard::Home:
            moveCaretTo(0, key.shift);
            return true;
        case sf::Keyboard::End:
            moveCaretTo(text.size(), key.shift);
            return true;
        default:
            break;
        }
    }
    switch (key.code) {
    case sf::Keyboard::Up:
        // Up from the first row goes to index 0, and Down from the last row goes to the end of the
        // text.
        moveCaretTo(row > 0 ? positionInRow(row - 1) : 0, key.shift);
        return true;
    case sf::Keyboard::Down:
        moveCaretTo(row + 1 < m_lines.size() ? positionInRow(row + 1) : text.size(), key.shift);
        return true;
    case sf::Keyboard::PageUp:
        moveCaretTo(row >= visibleRows ? positionInRow(row - visibleRows) : 0, key.shift);
        return true;
    case sf::Keyboard::PageDown:
        moveCaretTo(row + visibleRows < m_lines.size() ? positionInRow(row + visibleRows) : text.size(), key.shift);
        return true;
    case sf::Keyboard::Home:
        // Home and End here work on the wrapped row, not the logical line.
        moveCaretTo(m_lines[row].start, key.shift);
        return true;
    case sf::Keyboard::End:
        moveCaretTo(m_lines[row].end, key.shift);
        return true;
    default:
        return false;
    }
}

bool TextBox::textEntered(sf::Uint32 character) {
    if (m_readOnly)
        return false;
    char32_t c = static_cast<char32_t>(character);
    // Enter may arrive as a carriage return and is stored as a line feed.
    if (c == U'\r')
        c = U'\n';
    // Control characters other than line feed and tab are refused, and so is DEL (127).
    if ((c < 32 && c != U'\n' && c != U'\t') || c == 127)
        return false;
    // A word typed on is one undo step: only its first character pays for
    // a copy of the text.
    const bool typing = c != U' ' && c != U'\n' && c != U'\t';
    // Example: typing "cat" where the caret was 10 pushes one snapshot for 'c' and sets m_typingAt
    // to 11. 'a' and 't' join that step, and a following space starts a new one.
    const bool goesOnTyping = typing && !m_editor.hasSelection() && m_editor.getCaret() == m_typingAt;
    Snapshot before;
    if (!goesOnTyping)
        before = snapshot();
    bool changed = false;
    edit([&] {
        changed = m_editor.insert(std::u32string(1, c));
        return changed ? EditResult::Changed : EditResult::Moved;
    });
    if (changed)
        rememberEdit(std::move(before), typing, goesOnTyping);
    // The character is reported as consumed even when the insertion changed nothing.
    return true;
}

// ---- Drawing ----

void TextBox::draw(sf::RenderTarget& target, sf::RenderStates states) const {
    layout();
    const Renderer& look = renderer();
    sf::Vector2f size = getSize();
    sf::FloatRect whole({0, 0}, size);
    if (const Texture* background = look.getTexture("texturebackground")) {
        background->draw(target, states, whole);
    } else {
        Paint::fillRect(target, states, whole, look.getColor("backgroundcolor", sf::Color(40, 40, 40)));
    }
    // A border is drawn when the look defines borders or when there is no background texture.
    if (look.has("borders") || !look.getTexture("texturebackground"))
        Paint::borders(target, states, whole, look.getOutline("borders", Outline(1)),
                       look.getColor("bordercolor", sf::Color(25, 25, 25)));

    sf::FloatRect area = textArea();
    const sf::Font& font = getFont();
    unsigned textSize = getTextSize();
    float height = lineHeight();
    const std::u32string& text = m_editor.getText();
    sf::Color textColor = look.getColor("textcolor", sf::Color(200, 200, 200));
    sf::Color selectedColor = look.getColor("selectedtextcolor", sf::Color::White);
    sf::Color selectedBackground = look.getColor("selectedtextbackgroundcolor", sf::Color(10, 110, 255));
    std::size_t selectionStart = m_editor.selectionStart();
    std::size_t selectionEnd = m_editor.selectionEnd();
    // Rows of the layout that start a line of the text, numbered from the
    // first row shown.
    std::size_t firstRow = static_cast<std::size_t>(std::max(0.0f, std::floor(m_scroll.y / height)));
    // The count of line breaks before the first row shown gives its zero-based logical line. This
    // linear count runs only when numbers or a mark need it.
    long lineNumber = 0;
    if (m_lineNumbers || m_markedLine >= 0) {
        const std::size_t firstIndex = firstRow < m_lines.size() ? m_lines[firstRow].start : text.size();
        lineNumber = static_cast<long>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(firstIndex), U'\n'));
    }
    // A row starts a logical line at index 0 or right after a line feed; other rows continue a
    // wrapped line.
    const auto startsLine = [&](const Line& line) { return line.start == 0 || text[line.start - 1] == U'\n'; };
    const sf::Color markedColor = look.getColor("markedlinecolor", sf::Color(255, 90, 90));
    if (m_lineNumbers) {
        const float gutter = gutterWidth();
        const sf::FloatRect gutterArea(area.left - gutter, area.top, gutter, area.height);
        // The fill stops 4 pixels short of the gutter's right edge, leaving a gap before the text.
        Paint::fillRect(target, states, {gutterArea.left, gutterArea.top, gutter - 4, gutterArea.height},
                        look.getColor("gutterbackgroundcolor", sf::Color(30, 30, 30)));
        Clipping clip(target, states, gutterArea);
        const sf::Color numberColor = look.getColor("guttertextcolor", sf::Color(120, 120, 120));
        long number = lineNumber;
        for (std::size_t row = firstRow; row < m_lines.size(); ++row) {
            float top = area.top + height * static_cast<float>(row) - m_scroll.y;
            if (top > area.top + area.height)
                break;
            // The number rises once per logical line, and continuation rows are skipped without a
            // number.
            if (row > firstRow && startsLine(m_lines[row]))
                ++number;
            if (!startsLine(m_lines[row]))
                continue;
            const bool marked = number == m_markedLine;
            if (marked)
                Paint::fillRect(target, states, {gutterArea.left, top + 2, 4, height - 4}, markedColor);
            // Numbers are shown one-based and right-aligned 9 pixels inside the gutter.
            const std::u32string digits = FormValues::fromUtf8(std::to_string(number + 1));
            const float digitsWidth = TextLayout::width(font, digits, 0, digits.size(), textSize);
            Paint::drawLine(target, states, font, digits, textSize, marked ? markedColor : numberColor,
                            {gutterArea.left + gutter - 9 - digitsWidth, top});
        }
    }
    {
        // Text, selection and caret are clipped to the text area, so scrolled-out parts do not
        // spill over the borders.
        Clipping clip(target, states, area);
        if (clip.isVisible()) {
            // The first colour span that may reach into the first row shown.
            auto span = m_colorSpans.begin();
            // Finds the first span ending after the first index shown. lower_bound requires the
            // spans to be ordered by their ends.
            if (firstRow < m_lines.size()) {
                const std::size_t firstIndex = m_lines[firstRow].start;
                span = std::lower_bound(m_colorSpans.begin(), m_colorSpans.end(), firstIndex,
                                        [](const ColorSpan& a, std::size_t index) { return a.end <= index; });
            }
            // Draws begin .. end of one row from x on, in the spans' colours.
            const auto drawRun = [&](std::size_t begin, std::size_t end, float x, float top) {
                // The span iterator is shared by reference across rows and only moves forward, so
                // spans are walked once per frame. Example: for a row 10..20 with a red span
                // 12..15, the code draws 10..12 in the default colour, 12..15 in red, then 15..20
                // in the default colour.
                std::size_t at = begin;
                while (at < end) {
                    while (span != m_colorSpans.end() && span->end <= at)
                        ++span;
                    std::size_t runEnd = end;
                    sf::Color color = textColor;
                    // A span whose end lies past the text is treated as uncoloured.
                    if (span != m_colorSpans.end() && span->begin <= at && span->end <= text.size()) {
                        runEnd = std::min(end, span->end);
                        color = span->color;
                    } else if (span != m_colorSpans.end() && span->begin > at && span->begin < end) {
                        runEnd = span->begin;
                    }
                    Paint::drawLine(target, states, font, text.substr(at, runEnd - at), textSize, color, {x, top});
                    x += TextLayout::width(font, text, at, runEnd, textSize);
                    at = runEnd;
                }
            };
            long number = lineNumber;
            for (std::size_t row = firstRow; row < m_lines.size(); ++row) {
                float top = area.top + height * static_cast<float>(row) - m_scroll.y;
                if (top > area.top + area.height)
                    break;
                const Line& line = m_lines[row];
                if (row > firstRow && startsLine(line))
                    ++number;
                // The marked line's background covers every row of that logical line,
                // continuations included.
                if (number == m_markedLine)
                    Paint::fillRect(target, states, {area.left, top, area.width, height},
                                    look.getColor("markedlinebackgroundcolor", sf::Color(110, 30, 30)));
                float left = area.left - m_scroll.x;
                // Cuts split the row into before, inside and after the selection, each clamped to
                // the row. Example: row 10..20 with selection 14..30 gives cuts 10, 14, 20, 20, so
                // the third part is empty and skipped.
                std::size_t cuts[4] = {line.start, std::max(line.start, std::min(selectionStart, line.end)),
                                       std::max(line.start, std::min(selectionEnd, line.end)), line.end};
                for (int part = 0; part < 3; ++part) {
                    if (cuts[part + 1] <= cuts[part])
                        continue;
                    float x = left + TextLayout::width(font, text, line.start, cuts[part], textSize);
                    float width = TextLayout::width(font, text, cuts[part], cuts[part + 1], textSize);
                    // Selected text ignores colour spans and uses the selection colours.
                    bool selected = part == 1;
                    if (selected) {
                        Paint::fillRect(target, states, {x, top, width, height}, selectedBackground);
                        Paint::drawLine(target, states, font, text.substr(cuts[part], cuts[part + 1] - cuts[part]),
                                        textSize, selectedColor, {x, top});
                    } else if (m_colorSpans.empty()) {
                        Paint::drawLine(target, states, font, text.substr(cuts[part], cuts[part + 1] - cuts[part]),
                                        textSize, textColor, {x, top});
                    } else {
                        drawRun(cuts[part], cuts[part + 1], x, top);
                    }
                }
                // A selected line break shows as a small block.
                if (selectionStart <= line.end && line.end < selectionEnd && line.next > line.end)
                    Paint::fillRect(target, states,
                                    {left + TextLayout::width(font, text, line.start, line.end, textSize), top,
                                     static_cast<float>(textSize) / 3, height},
                                    selectedBackground);
            }
            // The caret is drawn only while the box is focused, editable and enabled, as a 1-pixel
            // bar at a rounded x.
            if (isFocused() && !m_readOnly && isEnabledInTree()) {
                std::size_t caret = m_editor.getCaret();
                float top = area.top + height * static_cast<float>(lineOf(caret)) - m_scroll.y;
                float x = area.left - m_scroll.x + xOf(caret);
                Paint::fillRect(target, states, {std::round(x), top + 1, 1, height - 2},
                                look.getColor("caretcolor", sf::Color(110, 110, 255)));
            }
        }
    }

    // The bars are placed from the final scroll and drawn last, over the text.
    placeScrollbars();
    if (showsVerticalScrollbar())
        m_verticalBar.draw(target, states, look, isMouseHovering());
    if (showsHorizontalScrollbar())
        m_horizontalBar.draw(target, states, look, isMouseHovering());
}

} // namespace gui
