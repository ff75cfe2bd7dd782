/*
 * Implements the C text helpers on malloc memory. The two that replace a caller's text store the
 * new pointer only when allocation succeeded, so on failure the old text stays in place.
 */
#include "Corvath/c/string_helper.h"

#include "Corvath/mac_file/utility/utility_detail.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {

char* copystr(const char* text) { return text ? strdup(text) : nullptr; }

char* join_words(size_t size, const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    char* buf = mac_file_detail::format_alloc(size, format, ap);
    va_end(ap);
    return buf;
}

void join(char** text, const char* add)
{
    if (!text)
        return;
    if (char* s = mac_file_detail::concat_alloc(*text, add))
        *text = s;
}

void trim_file_path_last(char** text)
{
    if (!text || !*text)
        return;
    size_t n = strlen(*text);
    // Takes off one character at most: "a/b//" becomes "a/b/", and "/" becomes an empty text.
    if (n > 0 && ((*text)[n - 1] == '/' || (*text)[n - 1] == '\n'))
        --n;
    char* s = static_cast<char*>(malloc(n + 1));
    if (!s)
        return;
    memcpy(s, *text, n);
    s[n] = 0;
    *text = s;
}

void free_string_arr(StringList* chain)
{
    while (chain) {
        // Saved first, because the node cannot be read after it is freed.
        StringList* next = chain->next;
        free(chain->str);
        free(chain);
        chain = next;
    }
}

} // extern "C"
