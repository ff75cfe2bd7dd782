/*
 * C string helpers whose results come from malloc, calloc or strdup, so the caller releases them
 * with free. The two that take char** store a new string there and leave the pointer as it was
 * when allocation fails.
 */
#include "c/string_helper.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {

char* copystr(const char* text)
{
    return text ? strdup(text) : nullptr;
}

char* join_words(size_t size, const char* format, ...)
{
    if (size == 0 || !format)
        return nullptr;
    char* buf = static_cast<char*>(calloc(size, 1));
    if (!buf) {
        fprintf(stderr, "malloc failed\n");
        return nullptr;
    }
    va_list ap;
    va_start(ap, format);
    // size counts the ending zero: with size 6, "abcdefgh" is cut to "abcde".
    vsnprintf(buf, size, format, ap);
    va_end(ap);
    return buf;
}

void join(char** text, const char* add)
{
    if (!text)
        return;
    const char* a = *text ? *text : "";
    const char* b = add ? add : "";
    const size_t la = strlen(a), lb = strlen(b);
    char* s = static_cast<char*>(malloc(la + lb + 1));
    if (!s)
        return;
    memcpy(s, a, la);
    // The extra byte copies b's ending zero.
    memcpy(s + la, b, lb + 1);
    *text = s;
}

void trim_file_path_last(char** text)
{
    if (!text || !*text)
        return;
    size_t n = strlen(*text);
    // Drops one character at most: "/tmp//" becomes "/tmp/", and "/" becomes an empty string.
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
        // Read before the node is freed.
        StringList* next = chain->next;
        free(chain->str);
        free(chain);
        chain = next;
    }
}

} // extern "C"
