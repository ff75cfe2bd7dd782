// The library's identity; the rest of Corvath grows around it.
extern "C" const char* CorvathLibraryName() { return "Corvath"; }
