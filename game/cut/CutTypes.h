// Registers the cut mode's views with the component registry so their UI
// templates can be instantiated: "CutModePlayView" and "SlashGuideView"
// (neither takes properties). Call before start-up instantiates a template
// (idempotent). Main thread only.
#pragma once

void RegisterCutTypes();
