/*
 * Defines the shared texts, which all start at one static byte. They are never null, but must not
 * be freed or written through until replaced.
 */
#include "Corvath/c/dev_file_globals.h"

static char g_empty[1] = { 0 };

extern "C" {
char* dev_file_home_domain_key = g_empty;
char* dev_file_app_support_folder = g_empty;
char* dev_file_app_support_temp_folder = g_empty;
char* lipo_path = g_empty;
char* dev_system_version = g_empty;
char* sp_item_kind_app_str = g_empty;
char* sp_item_kind_folder_str = g_empty;
char* sp_item_kind_file_str = g_empty;
char* sp_item_kind_alias_str = g_empty;
char* dev_permission_user_passcode = g_empty;
float dev_screen_backing_factor = 1.0f;
}
