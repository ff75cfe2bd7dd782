#pragma once
// Universal (fat) binaries: tell, list and thin their architectures with the
// lipo tool whose path the application sets in lipo_path.
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ArchInfo {
    char* arch_name;
    int32_t offset;
    int32_t size;
} ArchInfo;

typedef struct ArchList {
    ArchInfo* info;
    struct ArchList* next;
} ArchList;

// 1 when the "file" tool calls path a universal binary.
int isbinfl(const char* path);
// 1 when lipo accepts the architectures expected for the running system version.
int is_fat_bin(const char* path);
// The architectures of a universal binary, or null. Release with free_arc_arr.
ArchList* arc_info_with_path(const char* path);
// 1 when the binary was thinned in place to that architecture.
int thin_binary_with_path(const char* path, const char* arch);
void free_arc_arr(ArchList* list);

#ifdef __cplusplus
}

#include <QString>
#include <QStringList>
namespace mac_file_detail {
// The lipo tool: lipo_path when set, else "lipo" on the search path.
QString lipo_program();
// "%d.%d.%d" of the Mac's version (SystemVersion.plist of the Mac root).
QString system_version_triple();
// Runs lipo path -verify_arch archs...; true on exit status 0.
bool lipo_verifies(const char* path, const QStringList& archs);
bool file_tool_says_universal(const char* path);
}
#endif
