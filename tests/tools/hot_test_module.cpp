// A replaceable code module for the hot-update loader's tests: a shared
// library that names itself for the registry and answers one call.
extern "C" __attribute__((visibility("default"))) const char* GapstrideHotModuleName() { return "HotUpdateTest"; }
extern "C" __attribute__((visibility("default"))) int GapstrideHotModuleAnswer() { return 42; }
