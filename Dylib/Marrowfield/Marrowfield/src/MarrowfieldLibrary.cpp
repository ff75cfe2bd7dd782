// The library's identity; the rest of Marrowfield grows around it.
extern "C" const char* MarrowfieldLibraryName() { return "Marrowfield"; }
