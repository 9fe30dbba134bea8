/*
 * Keeps handlers in a map from lower-cased signal name to a vector in connection order. connect
 * hands out ids counting up from 1. disconnect searches every signal, because an id does not
 * record which signal it was connected to.
 */
#include "gui/SignalTable.h"

#include "gui/FormValues.h"

namespace gui {

unsigned SignalTable::connect(const std::string& signal, Handler handler) {
    unsigned id = m_nextId++;
    m_slots[FormValues::toLower(signal)].push_back({id, std::move(handler)});
    return id;
}

bool SignalTable::disconnect(unsigned id) {
    for (auto& entry : m_slots) {
        auto& slots = entry.second;
        for (auto it = slots.begin(); it != slots.end(); ++it) {
            if (it->id == id) {
                // Returning straight after erase keeps the loop from using the iterator that erase
                // invalidated.
                slots.erase(it);
                return true;
            }
        }
    }
    return false;
}

void SignalTable::disconnectAll(const std::string& signal) { m_slots.erase(FormValues::toLower(signal)); }

void SignalTable::disconnectAll() { m_slots.clear(); }

bool SignalTable::emit(const std::string& signal, Widget& widget) const {
    auto found = m_slots.find(FormValues::toLower(signal));
    // A signal left with an empty vector by disconnect counts as having no handlers.
    if (found == m_slots.end() || found->second.empty())
        return false;
    // A handler may connect or disconnect while we call: work on a copy.
    std::vector<Slot> slots = found->second;
    for (const Slot& slot : slots)
        slot.handler(widget);
    return true;
}

bool SignalTable::hasHandlers(const std::string& signal) const {
    auto found = m_slots.find(FormValues::toLower(signal));
    return found != m_slots.end() && !found->second.empty();
}

} // namespace gui
