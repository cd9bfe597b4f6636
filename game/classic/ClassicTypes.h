// The classic mode's view types a UI template may name: "PlayView" and
// "FailView". Call once at start-up, before the templates "PlayView" and
// "FailView" are first instantiated (again: replaces them). Main thread only.
#pragma once

void RegisterClassicTypes();
