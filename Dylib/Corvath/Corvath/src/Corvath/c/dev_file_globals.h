#pragma once
// Texts the application hands the plain-function layer at start. Each starts
// at a static empty text of the library; the application sets heap copies it
// owns and frees them at exit.
#ifdef __cplusplus
extern "C" {
#endif

extern char* dev_file_home_domain_key;
extern char* dev_file_app_support_folder;
extern char* dev_file_app_support_temp_folder;
extern char* lipo_path;
extern char* dev_system_version;
extern char* sp_item_kind_app_str;
extern char* sp_item_kind_folder_str;
extern char* sp_item_kind_file_str;
extern char* sp_item_kind_alias_str;
extern char* dev_permission_user_passcode;
extern float dev_screen_backing_factor;

#ifdef __cplusplus
}
#endif
