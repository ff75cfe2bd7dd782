// The library's identity; the rest of Pellion grows around it.
extern "C" const char* PellionLibraryName() { return "Pellion"; }
