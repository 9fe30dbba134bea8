#pragma once

#include "app/LabMode.h"

class Lab;

// Which mode the controller is in, the mode a dialog or prompt goes back to
// when it ends, and whether the current mode has yet to show its page. Every
// change of mode goes through one of its three moves, so that no caller can
// forget to have the new page shown or to remember where to go back to.
class ModeMachine {
public:
    // The mode the controller is in: Start until a page is chosen.
    LabMode current() const { return m_current; }
    // Where goBack() leads: the mode open() left last.
    LabMode returnMode() const { return m_returnMode; }
    // The current mode has not shown its page yet (true from every move
    // until markEntered(), and from the start).
    bool entryPending() const { return m_entryPending; }

    // Leaves the current mode for `mode`, remembering the current one to go
    // back to: a page chosen by its tab, a dialog or prompt opened from a page.
    void open(LabMode mode);
    // Moves on to `mode` keeping the mode to go back to: a prompt that hands
    // over to the dialog it stood before.
    void goTo(LabMode mode);
    // Back to the remembered mode, which shows its page again: a dialog or
    // prompt that ended.
    void goBack();
    // The current mode's page is shown.
    void markEntered() { m_entryPending = false; }

private:

    LabMode m_current = LabMode::Start;
    LabMode m_returnMode = LabMode::Start;
    bool m_entryPending = true;
};
