// The input components a UI template may name. Call once at start-up,
// before the first template is instantiated (idempotent).
//
//   {"type": "EventTriggerListener", "ifHaveBtAnim": 1, "ifPlayClickClip": true}
// A listener placed by a template animates its own object (its resting
// scale is the node's scale); both properties are optional (0 and true).
// Callbacks are wired in code with RigisterButtonEvent. Main thread only.
#pragma once

namespace VoGameFrameworkHelper {

void RegisterInputComponentTypes();

}  // namespace VoGameFrameworkHelper
