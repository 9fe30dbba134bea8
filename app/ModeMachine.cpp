/*
 * Every move ends in goTo(), which sets the mode and flags its page unshown.
 */
#include "app/ModeMachine.h"

void ModeMachine::open(LabMode mode) {
    m_returnMode = m_current;
    goTo(mode);
}

void ModeMachine::goTo(LabMode mode) {
    m_current = mode;
    m_entryPending = true;
}

void ModeMachine::goBack() { goTo(m_returnMode); }
