/*
 * Checks the C-style helpers for texts, versions, file names, file modes, sizes, archives and
 * commands. Most tests are tables of inputs and expected results; those that touch the disk work
 * in a MacTree or in the working folder that HostileNames provides. Many helpers return a heap
 * text the caller must free, which taken() does inside the expectation. Tests that change a file
 * or folder depend on the order of their calls, since a later check reads what an earlier call
 * left behind.
 */
#include "FileLayerSupport.h"

#include "Corvath/mac_file/utility/utility.h"
#include "support/HostileNames.h"
#include "support/MacTree.h"

#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Copies a heap text into a std::string and frees it, so that a result can be compared in one
// expression. Null becomes "<null>", which keeps it apart from an empty result; the argument must
// be null or come from malloc.
std::string taken(char* s)
{
    std::string out = s ? s : "<null>";
    free(s);
    return out;
}

} // namespace

TEST(ShellUtility, TextTests)
{
    // An empty part counts as the start and the end of both texts tried here, yet contains() gives
    // 0 for it. Null on either side gives 0 from all three functions.
    const struct {
        const char* text;
        const char* part;
        int starts, ends, has;
    } cases[] = {
        { "abc", "", 1, 1, 0 },
        { "", "", 1, 1, 0 },
        { "ab", "abc", 0, 0, 0 },
        { "foo.DS_Store", ".DS_Store", 0, 1, 1 },
        { "hello world", "hello", 1, 0, 1 },
        { nullptr, "a", 0, 0, 0 },
        { "a", nullptr, 0, 0, 0 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(starwith(c.text, c.part), c.starts)
            << (c.text ? c.text : "null") << " / " << (c.part ? c.part : "null");
        EXPECT_EQ(endwith(c.text, c.part), c.ends) << (c.text ? c.text : "null");
        EXPECT_EQ(contains(c.text, c.part), c.has) << (c.text ? c.text : "null");
    }
    EXPECT_EQ(is_digit_string("0123"), 1);
    // An empty text counts as digits, so a caller that needs a number has to check for emptiness
    // itself.
    EXPECT_EQ(is_digit_string(""), 1);
    EXPECT_EQ(is_digit_string("12a"), 0);
    // The numbers are a start index and a length: three characters from index 2 of "abcdef" are
    // "cde".
    EXPECT_EQ(taken(substring("abcdef", 2, 3)), "cde");
    EXPECT_EQ(taken(substring("abc", 2, 10)), "c"); // never past the end
}

TEST(ShellUtility, CompareVersion)
{
    // The result is 1 when the second version is newer and -1 when the first is, with parts
    // compared as numbers: 10.10 against 10.9 gives -1. It is not symmetric: 10.6 against 10.6.1
    // gives 1, but 10.6.99 against 10.6 gives 0. An empty second version gives 1, an empty first
    // one gives 0.
    const struct {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        { "10.6.99", "", 1 },
        { "10.10", "10.9", -1 },
        { "1.2", "1.2", 0 },
        { "10.6", "10.6.1", 1 },
        { "10.6.99", "10.6", 0 },
        { "", "10.6", 0 },
        { "10.9", "10.10", 1 },
        { "10.6.99", "12.7.1", 1 },
        { "10.6.99", "10.5.8", -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(compare_version(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST(ShellUtility, EditingTexts)
{
    char text[] = "a,b,,c";
    // Starts at -1 so that a count that was never written cannot pass for a result.
    int count = -1;
    StringList* pieces = seperate(text, ",", &count);
    // Two separators in a row give no empty piece: "a,b,,c" becomes a, b and c, so the third node
    // holds "c".
    ASSERT_EQ(count, 3);
    EXPECT_STREQ(pieces->str, "a");
    EXPECT_STREQ(pieces->next->next->str, "c");
    free_string_arrary(pieces);
    char blank[] = "   ";
    // A text made only of separators gives a null list, and the count goes from the earlier 3 to
    // 0.
    EXPECT_EQ(seperate(blank, " ", &count), nullptr);
    EXPECT_EQ(count, 0);

    char padded[] = "  mid dle \t\n";
    EXPECT_STREQ(trim(padded), "mid dle");
    // The caller supplies the buffer; "aB-z1" needs five characters and a terminator, which fit in
    // eight.
    char upper[8] = { 0 };
    str_to_upper("aB-z1", upper);
    EXPECT_STREQ(upper, "AB-Z1");

    char* joined = strdup("ab");
    // The address of the pointer is passed, so the block may be replaced as the text grows; it
    // therefore has to come from the heap and be freed through the updated pointer. The return
    // value is the 3 characters added, not the total of 5.
    EXPECT_EQ(join_string(&joined, "cde"), 3);
    EXPECT_STREQ(joined, "abcde");
    free(joined);
    // Never longer than size - 1.
    EXPECT_EQ(taken(combine_strings(5, "%s-%d", "abcdef", 7)), "abcd");
}

TEST(ShellUtility, FileNames)
{
    // With type 4 only some extensions are reported, and case matters: app and prefPane are, old
    // and APP give null. With type 8 the same Foo.old does give "old". A dot in a parent folder or
    // at the start of the name begins no extension, so /x.y/Foo and .bashrc give null.
    const struct {
        const char* text;
        int type;
        const char* ext;
    } cases[] = {
        { "/x/Foo.app", 4, "app" },
        { "/x/Foo.old", 4, nullptr },
        { "/x/Foo.old", 8, "old" },
        { "/x.y/Foo", 8, nullptr },
        { ".bashrc", 8, nullptr },
        { "/x/Foo.prefPane", 4, "prefPane" },
        { "/x/Foo.APP", 4, nullptr },
    };
    for (const auto& c : cases)
        EXPECT_EQ(taken(extensions(c.text, c.type)), c.ext ? c.ext : "<null>") << c.text << " " << c.type;

    EXPECT_EQ(taken(get_file_name("/a/b/c.txt")), "c.txt");
    EXPECT_EQ(taken(get_file_name("plain")), "plain");
    EXPECT_EQ(get_file_name(""), nullptr);
    EXPECT_EQ(taken(get_file_short_name("/x/Foo.app", "app")), "Foo");
    // A name that is nothing but the dot and the extension leaves an empty text, while the bare
    // name "app" below gives null. Callers have to tell the two apart.
    EXPECT_EQ(taken(get_file_short_name("/x/.app", "app")), "");
    EXPECT_EQ(taken(get_file_short_name("/x/Foo", nullptr)), "Foo");
    EXPECT_EQ(get_file_short_name("/x/app", "app"), nullptr);
}

TEST(ShellUtility, EscapingIsTextOnly)
{
    EXPECT_EQ(taken(filter_special_character_dos("/Volumes/My Disk/a&b")), "/Volumes/My\\ Disk/a\\&b");
    // The dollar sign, the brackets and the semicolon gain a backslash; both kinds of quote and
    // the backslash itself come through unchanged.
    EXPECT_EQ(taken(frmt_file_path_in_dos("$[x](y);'\"\\")), "\\$\\[x\\]\\(y\\)\\;'\"\\");
    EXPECT_EQ(taken(filter_special_character_dos("")), "");
    EXPECT_EQ(frmt_file_path_in_dos(nullptr), nullptr);
    // Longer than the old 255-byte buffer: every character kept.
    const std::string longPath(1000, ' ');
    // Each of the 1000 spaces becomes a backslash and a space, hence 2000 characters.
    EXPECT_EQ(taken(frmt_file_path_in_dos(longPath.c_str())).size(), 2000u);
}

TEST(ShellUtility, FileTests)
{
    MacTree t;
    const QString file = t.file(QStringLiteral("/data/plain"), "x");
    const QString folder = t.folder(QStringLiteral("/data/dir"));
    EXPECT_EQ(is_folder_exist(native(folder)), 1);
    EXPECT_EQ(is_folder_exist(native(file)), 0);
    EXPECT_EQ(is_exec_file(native(file)), 0);
    // The check before this call found the file not executable, and the same check after it gives
    // 1, so the order of these lines matters.
    EXPECT_EQ(given_execute_permit_in_path(native(file)), 1);
    struct stat st;
    ASSERT_EQ(stat(native(file), &st), 0);
    // The mask 07777 takes in the set-user, set-group and sticky bits too, so the mode must be
    // 0755 with none of them set.
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    EXPECT_EQ(is_exec_file(native(file)), 1);
    EXPECT_EQ(is_file_exist(native(file)), 1);
    EXPECT_EQ(given_execute_permit_in_path(native(t.path(QStringLiteral("/missing")))), 0);
    // Room for three flags and the terminator. For a missing path the helper writes an empty text,
    // which clears the "rwx" left by the call before.
    char perm[4];
    get_file_permit(perm, native(folder));
    EXPECT_STREQ(perm, "rwx");
    get_file_permit(perm, native(t.path(QStringLiteral("/missing"))));
    EXPECT_STREQ(perm, "");
}

TEST(ShellUtility, SizesAndCountsInProcess)
{
    MacTree t;
    t.sizedFile(QStringLiteral("/pkg/Foo.app/Contents/a"), 1500);
    t.sizedFile(QStringLiteral("/pkg/Foo.app/Contents/MacOS/b"), 123456);
    t.sizedFile(QStringLiteral("/pkg/Foo.app/.hidden"), 7);
    t.sizedFile(QStringLiteral("/outside/big"), 50000);
    // The link leads to 50000 bytes outside the package: following it would give 174963 in place
    // of the expected 124963.
    t.symlink(QStringLiteral("/pkg/Foo.app/link"), t.path(QStringLiteral("/outside")));
    const NativePath pkg = native(t.path(QStringLiteral("/pkg/Foo.app")));
    // Real bytes, hidden files included, the link not followed.
    EXPECT_EQ(get_folder_size(pkg), 1500 + 123456 + 7);
    // A plain file is accepted too and gives its own size, while a missing or empty path gives 0.
    EXPECT_EQ(get_folder_size(native(t.path(QStringLiteral("/outside/big")))), 50000);
    EXPECT_EQ(get_folder_size(native(t.path(QStringLiteral("/missing")))), 0);
    EXPECT_EQ(get_folder_size(""), 0);

    // The files a, b and .hidden are counted; the folders and the link are not.
    EXPECT_EQ(get_file_count(pkg), 3);
    EXPECT_EQ(get_file_count(native(t.path(QStringLiteral("/missing")))), 0);

    t.file(QStringLiteral("/three/a"));
    t.file(QStringLiteral("/three/b"));
    t.folder(QStringLiteral("/three/c/d"));
    t.file(QStringLiteral("/three/.hidden"));
    // Only the top level counts: a, b and the folder c make 3, while .hidden and the nested c/d
    // are left out.
    EXPECT_EQ(get_item_count_not_contain_sub_item(native(t.path(QStringLiteral("/three")))), 3);
    EXPECT_EQ(get_item_count_not_contain_sub_item(native(t.path(QStringLiteral("/three/a")))), 0);
    // A missing folder gives -2, where a plain file gives 0, so callers must not take the result
    // for a count before checking its sign.
    EXPECT_EQ(get_item_count_not_contain_sub_item(native(t.path(QStringLiteral("/missing")))), -2);
}

TEST(ShellUtility, Unpack)
{
    MacTree t;
    const QString src = t.file(QStringLiteral("/src/inside.txt"), "payload");
    const QString zip = t.path(QStringLiteral("/a.zip"));
    const QString tgz = t.path(QStringLiteral("/a.tar.gz"));
    // The paths reach the script as parameters and need no quoting: the "sh" after the script
    // fills $0, the folder is $1 and the archive $2. Changing into the folder first makes the
    // entry a bare inside.txt.
    QProcess::execute(QStringLiteral("sh"),
        { QStringLiteral("-c"), QStringLiteral("cd \"$1\" && zip -q \"$2\" inside.txt"), QStringLiteral("sh"),
            QFileInfo(src).path(), zip });
    QProcess::execute(QStringLiteral("tar"),
        { QStringLiteral("-czf"), tgz, QStringLiteral("-C"), QFileInfo(src).path(), QStringLiteral("inside.txt") });
    const QString out = t.folder(QStringLiteral("/out"));
    // Where the zip tool is not installed no archive was made, and this part is skipped rather
    // than failed.
    if (QFileInfo::exists(zip)) {
        // Nothing has made /out/z before this call, while /out/t is created ahead of the tar case,
        // so only this case shows a destination being made.
        EXPECT_EQ(unpack(native(zip), "zip", native(out + QStringLiteral("/z"))), 1);
        EXPECT_TRUE(QFileInfo::exists(out + QStringLiteral("/z/inside.txt")));
    }
    t.folder(QStringLiteral("/out/t"));
    EXPECT_EQ(unpack(native(tgz), "tar.gz", native(out + QStringLiteral("/t"))), 1);
    EXPECT_TRUE(QFileInfo::exists(out + QStringLiteral("/t/inside.txt")));

    // An unknown format, a missing archive and an empty destination each give 0.
    EXPECT_EQ(unpack(native(tgz), "rar", native(out)), 0);
    EXPECT_EQ(unpack(native(t.path(QStringLiteral("/none.tar"))), "tar", native(out)), 0);
    EXPECT_EQ(unpack(native(tgz), "tar.gz", ""), 0);
    // A tool that fails is a failure.
    EXPECT_EQ(unpack(native(src), "tar.gz", native(out)), 0);
}

TEST(ShellUtility, HostileNamesRunNothing)
{
    HostileNames h;
    MacTree t;
    const QStringList files
        = h.files(MachO::fat({ { 0x01000007, 3, MachO::thin(0x01000007) }, { 7, 3, MachO::thin(7) } }));
    const QStringList folders = h.folders();
    const QString tgz = t.path(QStringLiteral("/x.tar.gz"));
    QProcess::execute(QStringLiteral("tar"),
        { QStringLiteral("-czf"), tgz, QStringLiteral("-C"), h.folder(), QStringLiteral("./Case") });
    FakeTools tools;
    tools.add(QStringLiteral("lipo"), "exit 0");
    // The callback below captures nothing, so it can only reach static storage. The list is
    // cleared because its contents outlive one run of the test in the same process.
    static std::vector<std::string> echoed;
    echoed.clear();
    for (int i = 0; i < files.size(); ++i) {
        const NativePath f = native(files[i]);
        const NativePath d = native(folders[i]);
        SCOPED_TRACE(files[i].toStdString());
        // The size and the counts have to be read before unpack puts Case into the same folder,
        // which would raise the item count to 2.
        EXPECT_EQ(get_folder_size(d), 5);
        EXPECT_EQ(get_file_count(d), 1);
        EXPECT_EQ(get_item_count_not_contain_sub_item(d), 1);
        EXPECT_EQ(is_binary_file(f), 1);
        EXPECT_EQ(is_fat_binary_file(f), 1); // the fake lipo accepts anything
        EXPECT_EQ(open_app_in_path(f), 1);
        EXPECT_EQ(load_plist_file(f), 1);
        EXPECT_EQ(unload_plist_file(f), 1);
        EXPECT_EQ(unpack(native(tgz), "tar.gz", d), 1);
        EXPECT_TRUE(QFileInfo::exists(folders[i] + QStringLiteral("/Case")));
        compile_by_shell(
            "/bin/echo", [](char* line) { echoed.push_back(line); }, f);
    }
    ASSERT_EQ(echoed.size(), size_t(files.size() + 1)); // the name with a line feed gives two lines
    // The callback gets each line with its line feed still on, here the one echo adds. The name
    // must come back unchanged, which would not hold if a shell had acted on it.
    EXPECT_EQ(echoed.front(), native(files.front()).str() + "\n");
    EXPECT_FALSE(h.canaryFired({ t.root() }));
}

TEST(ShellUtility, SpotlightStateIsBounded)
{
    // mdutil never names the index here: asked a few times, then "unknown".
    EXPECT_EQ(is_serv_opened(), 1);
}

TEST(ShellUtility, NamedPipeIsPrivate)
{
    HostileNames h; // a private working folder
    // Opening one end of a pipe blocks until the other end is opened, so the writer needs a thread
    // of its own. It looks for the name up to 5000 times with a pause of one millisecond, about
    // five seconds, before it opens the pipe.
    std::thread writer([] {
        struct stat st;
        for (int i = 0; i < 5000 && stat("MYFIFO", &st) != 0; ++i)
            usleep(1000);
        if (FILE* f = fopen("MYFIFO", "w")) {
            fputs("hello\n", f);
            fclose(f);
        }
    });
    EXPECT_EQ(create_named_pip(), 0);
    writer.join();
    struct stat st;
    ASSERT_EQ(stat("MYFIFO", &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    // Only the owner may read or write the pipe; group and others get nothing.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Without this removal the open below would reach the pipe and block, since nobody reads from
    // it any more.
    unlink("MYFIFO");

    // A plain file of that name is left alone, and not read.
    QFile plain(QStringLiteral("MYFIFO"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("mine");
    plain.close();
    // No writer is running now, so a call that waited for one would hang here. The result is 0 as
    // before, so the return value does not tell whether a pipe was made.
    EXPECT_EQ(create_named_pip(), 0);
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    EXPECT_EQ(plain.readAll(), QByteArray("mine"));
}

TEST(ShellUtility, CommandRunners)
{
    EXPECT_EQ(exec_cmd("true", "r"), 1);
    // The exit code decides, not the output: the command prints a line, yet ending with 3 gives 0.
    EXPECT_EQ(exec_cmd("echo out; exit 3", "r"), 0);
    EXPECT_EQ(exec_cmd("", "r"), 0);
    EXPECT_EQ(exec_cmd_ex("", "r"), nullptr);
    // A command that succeeds but prints nothing gives null, the same as an empty command.
    EXPECT_EQ(exec_cmd_ex("true", "r"), nullptr);
    // Read to the end, past the old 1023-byte block.
    EXPECT_EQ(taken(exec_cmd_ex("head -c 5000 /dev/zero | tr '\\0' a", "r")), std::string(5000, 'a'));

    int in = -1, out = -1;
    const pid_t pid = popen2("tr a-z A-Z", &in, &out);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(write(in, "abc", 3), 3);
    // Closing the write end gives tr its end of input. Left open, tr would go on waiting with its
    // output held back, and the read below would block.
    close(in);
    char buf[8] = { 0 };
    // One byte less than the buffer is read, so the last zero stays as the terminator.
    EXPECT_EQ(read(out, buf, sizeof buf - 1), 3);
    EXPECT_STREQ(buf, "ABC");
    close(out);
    int status = 0;
    // Collects the child so that it does not remain as a zombie, and gives the exit status for the
    // last check.
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
