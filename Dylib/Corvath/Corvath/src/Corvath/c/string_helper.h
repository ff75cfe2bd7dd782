#pragma once
// Small text helpers of the plain-function file layer. Every text returned as
// new is allocated with malloc and released by the caller with free.
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// A chain of texts; each node owns its text.
typedef struct StringList {
    char* str;
    struct StringList* next;
} StringList;

char* copystr(const char* text);
// Formats into a new zero-filled buffer of size bytes (never longer than size - 1).
char* join_words(size_t size, const char* format, ...) __attribute__((format(printf, 2, 3)));
// *text becomes a new text holding it followed by add; the old text is not released.
void join(char** text, const char* add);
// *text becomes a new copy without one trailing "/" or line feed; the old text is not released.
void trim_file_path_last(char** text);
void free_string_arr(StringList* chain);

#ifdef __cplusplus
}
#endif
