/*
 * Keeps minimum ≤ maximum with the value between them. Each setter ends in setValue, so a changed
 * bound or step re-snaps and re-clamps the current value and reports whether it moved.
 */
#include "gui/ValueRange.h"

#include <algorithm>
#include <cmath>

namespace gui {

ValueRange::ValueRange(float minimum, float maximum, float step)
    : m_minimum(minimum), m_maximum(maximum), m_step(step), m_value(minimum) {}

bool ValueRange::setMinimum(float minimum) {
    m_minimum = minimum;
    if (m_maximum < m_minimum)
        m_maximum = m_minimum;
    return setValue(m_value);
}

bool ValueRange::setMaximum(float maximum) {
    m_maximum = maximum;
    if (m_minimum > m_maximum)
        m_minimum = m_maximum;
    return setValue(m_value);
}

bool ValueRange::setStep(float step) {
    m_step = step < 0 ? 0 : step;
    return setValue(m_value);
}

bool ValueRange::setValue(float value) {
    // Snapping counts from the minimum: with minimum 1 and step 2, a value of 4.2 gives (4.2 − 1)
    // / 2 = 1.6, which rounds to 2 steps and yields 5.
    if (m_step > 0)
        value = m_minimum + std::round((value - m_minimum) / m_step) * m_step;
    // Clamping comes after rounding, so a value snapped beyond a bound lands on that bound, even
    // if the bound is off the grid.
    value = std::max(m_minimum, std::min(m_maximum, value));
    if (value == m_value)
        return false;
    m_value = value;
    return true;
}

float ValueRange::fraction() const {
    float range = m_maximum - m_minimum;
    return range > 0 ? (m_value - m_minimum) / range : 0;
}

float ValueRange::valueAt(float fraction) const { return m_minimum + fraction * (m_maximum - m_minimum); }

} // namespace gui
