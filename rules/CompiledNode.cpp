/*
 * Starts every per-slot array unresolved, and reads or replaces a slot's single text.
 */
#include "rules/CompiledNode.h"

CompiledNode::CompiledNode()
{
    indices.fill(-1);
    isVVar.fill(false);
    isGVar.fill(false);
    isVariable.fill(false);
    isStateName.fill(false);
    isLiteral.fill(false);
    isFieldRef.fill(false);
    literalValues.fill(0.0f);
    isGiven.fill(false);
}

const std::string& CompiledNode::slotText(int slot) const
{
    // A shared empty string lets the returned reference outlive the call when the slot list is
    // empty.
    static const std::string none;
    const auto& list = slots[static_cast<std::size_t>(slot)];
    return list.empty() ? none : list.front();
}

void CompiledNode::setSlotText(int slot, const std::string& value)
{
    slots[static_cast<std::size_t>(slot)] = {value};
}
