// Text helpers of the file layer's toolbox.
#include "Corvath/mac_file/utility/utility.h"
#include "Corvath/mac_file/utility/utility_detail.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" {

int contains(const char* text, const char* part)
{
    // Null or empty input on either side gives 0, so an empty part is never found, whereas
    // starwith and endwith accept an empty prefix or suffix.
    if (!text || !*text || !part || !*part)
        return 0;
    return strstr(text, part) ? 1 : 0;
}

int starwith(const char* text, const char* prefix)
{
    if (!text || !prefix)
        return 0;
    const size_t n = strlen(prefix);
    if (strlen(text) < n)
        return 0;
    return strncmp(text, prefix, n) == 0 ? 1 : 0;
}

int endwith(const char* text, const char* suffix)
{
    if (!text || !suffix)
        return 0;
    const size_t lt = strlen(text), ls = strlen(suffix);
    // Must precede the unsigned lt - ls below, which would wrap for a longer suffix. For "a.txt"
    // and ".txt" the comparison starts at 5 - 4 = 1.
    if (lt < ls)
        return 0;
    return memcmp(text + lt - ls, suffix, ls) == 0 ? 1 : 0;
}

int is_digit_string(const char* text)
{
    if (!text)
        return 0;
    // An empty string passes, since there is no character to reject; a sign, space or dot fails.
    for (; *text; ++text)
        if (*text < '0' || *text > '9')
            return 0;
    return 1;
}

char* substring(const char* text, int start, int length)
{
    if (!text || start < 0 || length < 0)
        return nullptr;
    const size_t n = strlen(text);
    // Both values are clamped to the text: "hello" with start 3 and length 10 gives from 3 and len
    // 2, hence "lo", and start 9 gives an empty string. The caller frees the result.
    const size_t from = size_t(start) > n ? n : size_t(start);
    const size_t len = size_t(length) > n - from ? n - from : size_t(length);
    char* s = static_cast<char*>(malloc(len + 1));
    if (!s)
        return nullptr;
    memcpy(s, text + from, len);
    s[len] = 0;
    return s;
}

// Cuts text in place, as strtok_r writes terminators into it, so it must be writable. Runs of
// separators give no empty pieces: ",a,,b" split at "," yields the nodes a and b.
StringList* seperate(char* text, const char* separators, int* count)
{
    if (count)
        *count = 0;
    if (!text || !separators)
        return nullptr;
    StringList* head = nullptr;
    // Holds the address of the link to fill next, first head and then the last node's next, which
    // keeps the pieces in order.
    StringList** tail = &head;
    char* save = nullptr;
    for (char* piece = strtok_r(text, separators, &save); piece; piece = strtok_r(nullptr, separators, &save)) {
        auto* node = static_cast<StringList*>(calloc(1, sizeof(StringList)));
        if (!node)
            break;
        node->str = strdup(piece);
        *tail = node;
        tail = &node->next;
        if (count)
            ++*count;
    }
    return head;
}

// Returns a pointer into text, so a heap buffer must still be freed through its original pointer;
// trim passes the same pointer on.
char* ltrim(char* text)
{
    if (!text)
        return nullptr;
    while (*text && isspace(static_cast<unsigned char>(*text)))
        ++text;
    return text;
}

char* rtrim(char* text)
{
    if (!text)
        return nullptr;
    size_t n = strlen(text);
    // The cast matters because isspace is undefined for negative char values, which bytes above
    // 127 can be.
    while (n > 0 && isspace(static_cast<unsigned char>(text[n - 1])))
        text[--n] = 0;
    return text;
}

char* trim(char* text) { return rtrim(ltrim(text)); }

void str_to_upper(const char* source, char* destination)
{
    if (!source || !destination)
        return;
    // Only ASCII letters change and other bytes are copied as they are, so UTF-8 sequences
    // survive; source and destination may be the same buffer.
    for (; *source; ++source, ++destination)
        *destination = (*source >= 'a' && *source <= 'z') ? char(*source - 'a' + 'A') : *source;
}

void str_to_lower(const char* source, char* destination)
{
    if (!source || !destination)
        return;
    for (; *source; ++source, ++destination)
        *destination = (*source >= 'A' && *source <= 'Z') ? char(*source - 'A' + 'a') : *source;
}

// *text must be null or a malloc block, because it is freed and replaced. When allocation fails it
// keeps its old value.
int join_string(char** text, const char* add)
{
    if (!text)
        return 0;
    char* s = mac_file_detail::concat_alloc(*text, add);
    if (!s)
        return 0;
    free(*text);
    *text = s;
    return int(add ? strlen(add) : 0);
}

char* combine_strings(size_t size, const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    char* buf = mac_file_detail::format_alloc(size, format, ap);
    va_end(ap);
    return buf;
}

static std::vector<int> versionParts(const char* v)
{
    std::vector<int> parts;
    if (!v)
        return parts;
    const char* p = v;
    while (*p) {
        while (*p == '.')
            ++p;
        if (!*p)
            break;
        // atoi stops at the first non-digit, so "2b.10" gives 2 and 10; a part without leading
        // digits counts as 0.
        parts.push_back(atoi(p));
        while (*p && *p != '.')
            ++p;
    }
    return parts;
}

// Gives 1 when b is the newer version, -1 when it is older. "1.9" against "1.10" gives 1, since
// parts compare as numbers, and "1.2" against "1.2.0" gives 1 by length.
int compare_version(const char* a, const char* b)
{
    if (!a || !*a)
        return 0;
    const std::vector<int> pa = versionParts(a), pb = versionParts(b);
    const size_t n = pa.size() < pb.size() ? pa.size() : pb.size();
    for (size_t i = 0; i < n; ++i) {
        if (pb[i] > pa[i])
            return 1;
        if (pb[i] < pa[i])
            return -1;
    }
    // Equal so far: b wins when it is longer, or empty (nothing to compare against).
    return (pb.empty() || pa.size() < pb.size()) ? 1 : 0;
}

void free_string_arrary(StringList* chain) { free_string_arr(chain); }

} // extern "C"

namespace mac_file_detail {

char* format_alloc(size_t size, const char* format, va_list ap)
{
    if (size == 0 || !format)
        return nullptr;
    char* buf = static_cast<char*>(calloc(size, 1));
    if (!buf) {
        fprintf(stderr, "malloc failed\n");
        return nullptr;
    }
    // Output is cut to size - 1 characters plus the terminator: size 8 keeps 7 characters of a
    // longer text.
    vsnprintf(buf, size, format, ap);
    return buf;
}

char* concat_alloc(const char* a, const char* b)
{
    a = a ? a : "";
    b = b ? b : "";
    const size_t la = strlen(a), lb = strlen(b);
    char* s = static_cast<char*>(malloc(la + lb + 1));
    if (!s)
        return nullptr;
    memcpy(s, a, la);
    // The extra byte copies b's terminator, which ends the joined string.
    memcpy(s + la, b, lb + 1);
    return s;
}

} // namespace mac_file_detail
