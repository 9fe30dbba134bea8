#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace gui {

class Widget;

// Handlers connected to a widget's named signals. Names compare without case.
class SignalTable {
public:
    using Handler = std::function<void(Widget&)>;

    unsigned connect(const std::string& signal, Handler handler);
    bool disconnect(unsigned id);
    void disconnectAll(const std::string& signal);
    void disconnectAll();
    // Calls every handler of the signal in connection order; returns whether any ran.
    bool emit(const std::string& signal, Widget& widget) const;
    bool hasHandlers(const std::string& signal) const;

private:
    struct Slot {
        unsigned id;
        Handler handler;
    };
    std::map<std::string, std::vector<Slot>> m_slots;
    unsigned m_nextId = 1;
};

} // namespace gui
