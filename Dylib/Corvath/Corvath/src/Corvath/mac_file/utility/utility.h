#pragma once
// Small plain-function toolbox of the file layer: text and file-name helpers,
// shell escaping (text only, never run) and the tool runners. Tools run with
// argument lists; sizes and counts are worked out in-process. Texts returned
// as new are malloc'ed and released by the caller.
#include "Corvath/c/string_helper.h"

#include <stddef.h>
#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

// Text helpers.
int contains(const char* text, const char* part);
int starwith(const char* text, const char* prefix);
int endwith(const char* text, const char* suffix);
int is_digit_string(const char* text);
char* substring(const char* text, int start, int length);
// Cuts text in place at any of the separators; a chain of copies, *count set; null for no piece.
StringList* seperate(char* text, const char* separators, int* count);
char* ltrim(char* text);
char* rtrim(char* text);
char* trim(char* text);
void str_to_upper(const char* source, char* destination);
void str_to_lower(const char* source, char* destination);
// *text becomes a new text holding both (the old one is released); the added length.
int join_string(char** text, const char* add);
char* combine_strings(size_t size, const char* format, ...) __attribute__((format(printf, 2, 3)));
// 1 when b is newer than a, -1 when older, 0 when equal.
int compare_version(const char* a, const char* b);
void free_string_arrary(StringList* chain);

// File names and files.
char* get_file_name(const char* path);
char* extensions(const char* name, int file_type);
char* get_file_short_name(const char* path, const char* extension);
// *text becomes a new copy without one trailing "/" or line feed; the old text is not released.
void trim_path_last(char** text);
void get_file_permit(char permission[4], const char* path);
int is_folder_exist(const char* path);
int is_file_exist(const char* path);
int is_exec_file(const char* path);
int given_execute_permit_in_path(const char* path);
// Backslash before blank $ [ ] ( ) ; &. The text is for showing only: nothing runs it.
char* filter_special_character_dos(const char* path);
char* frmt_file_path_in_dos(const char* path);

// Runners of a command text: running that text is their job. Never hand them
// text built from a path or any outside text.
char* exec_cmd_ex(const char* command, const char* mode);
int exec_cmd(const char* command, const char* mode);
pid_t popen2(const char* command, int* infp, int* outfp);

typedef void (*shell_line_callback)(char* line);
// Runs the tool with the one argument and hands each output line (up to 1023 bytes) to the callback.
void compile_by_shell(const char* tool, shell_line_callback callback, const char* argument);

// Entries directly in the folder, hidden ones left out; 0 for a file, -2 when it cannot be read.
long long get_item_count_not_contain_sub_item(const char* path);
int is_binary_file(const char* path);
int is_fat_binary_file(const char* path);
// kind: "zip", "tar", "tar.gz", "tar.bz2", "tar.Z", "tar.xz". 1 when the tool ended with status 0.
int unpack(const char* archive, const char* kind, const char* destination);
int open_app_in_path(const char* path);
int load_plist_file(const char* path);
int unload_plist_file(const char* path);
// Spotlight state: 0 server disabled, 1 indexing disabled or unknown, 2 indexing enabled.
int is_serv_opened(void);
int create_named_pip(void);

#ifdef __cplusplus
}

#include <optional>

// Bytes of every file below path (the file's own size for a file); 0 when
// missing. Empty when the walk was cut short (Stop, a folder moved away).
std::optional<long long> get_folder_size(const char* path);
// Regular files below path (links not followed); 0 when missing. Empty when
// the walk was cut short.
std::optional<long long> get_file_count(const char* path);
#endif
