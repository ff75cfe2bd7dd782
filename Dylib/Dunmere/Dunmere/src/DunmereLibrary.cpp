// The library's identity; the rest of Dunmere grows around it.
extern "C" const char* DunmereLibraryName() { return "Dunmere"; }
