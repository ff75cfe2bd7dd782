/*
 * Finds files and packages that occur more than once under a set of folders. The walk calls
 * scandunpfilecallback for its entries, which files them by size in the red-black tree at g_root;
 * chkForDups then takes that tree apart and passes sizes with two or more items to groupsOfSize.
 * The tree and the progress callback are shared globals, so find_duplicate_in_path holds g_search
 * for its whole run. The stop flag is checked along the way, and a stopped search frees its work
 * and returns null. The caller releases the resulting groups with free_dup_groups.
 */
#include "Corvath/mac_file/file_duplicate/file_duplicate.h"

#include "Corvath/mac_file/file_duplicate/file_duplicate_detail.h"
#include "Corvath/mac_file/file_duplicate/md5.h"
#include "Corvath/mac_file/file_traverse.h"
#include "Corvath/mac_file/walk_stop.h"

#include <QByteArray>
#include <QList>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>
#include <vector>

#include <sys/stat.h>
#include <syslog.h>

using dup_detail::stopped;

namespace {

// scandunpfilecallback changes this without locking, relying on the search that runs it to hold
// g_search.
DupSizeNode* g_root = nullptr;
dup_progress_callback g_progress = nullptr;
std::mutex g_search;

constexpr int32_t kRed = 1;
constexpr int32_t kBlack = 0;

// Which file an item is, so a second path to it is not added again.
struct Identity {
    // Inode numbers are unique only within one file system, so the device belongs to the key.
    uint32_t device;
    uint64_t inode;
    bool operator==(const Identity&) const = default;
};
struct IdentityHash {
    size_t operator()(const Identity& id) const { return std::hash<uint64_t>()(id.inode * 31 + id.device); }
};
using Identities = std::unordered_set<Identity, IdentityHash>;

// The copy comes from malloc because free_single_fe releases it with free. Null gives null, as
// does a failed allocation.
char* dupText(const char* s)
{
    if (!s)
        return nullptr;
    const size_t n = std::strlen(s) + 1;
    auto* copy = static_cast<char*>(std::malloc(n));
    if (copy)
        std::memcpy(copy, s, n);
    return copy;
}

bool allDigits(const QByteArray& w)
{
    if (w.isEmpty())
        return false;
    for (const char c : w) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// The package's name without copy markers: "Foo copy 2" and "Foo 2" read as "Foo".
QByteArray packageKey(const char* shortName)
{
    QList<QByteArray> words;
    for (const QByteArray& w : QByteArray(shortName ? shortName : "").split(' ')) {
        if (!w.trimmed().isEmpty())
            words.append(w.trimmed());
    }
    const qsizetype n = words.size();
    QByteArray key;
    for (qsizetype i = 0; i < n; ++i) {
        const QByteArray& w = words.at(i);
        // Drops "copy" as the last word, or as the last but one when there are three or more. "Foo
        // copy 2" loses both markers, while "copy 2" keeps "copy" and loses only the number.
        if (n >= 2 && w == "copy" && (i == n - 1 || (n >= 3 && i == n - 2)))
            continue;
        if (n >= 2 && i == n - 1 && allDigits(w))
            continue;
        // Words are joined without blanks, so "My App" and "MyApp" give the same key.
        key += w;
    }
    return words.isEmpty() ? QByteArray() : (key.isEmpty() ? QByteArray(" ") : key);
}

QByteArray md5Hex(const QByteArray& bytes)
{
    MD5_CTX md5;
    MD5Init(&md5);
    MD5Update(&md5, reinterpret_cast<const unsigned char*>(bytes.constData()), unsigned(bytes.size()));
    unsigned char digest[16];
    MD5Final(digest, &md5);
    return QByteArray(reinterpret_cast<const char*>(digest), 16).toHex();
}

// A missing child counts as black, which lets the callers test links without a null check.
bool isRed(const DupSizeNode* node) { return node && node->color == kRed; }

// Lifts a red right child into h's place without disturbing the size order: with 10 on top and 20
// at its right, a 15 below 20 moves to the right of 10. The caller must store the returned node in
// the link that held h.
DupSizeNode* rotateLeft(DupSizeNode* h)
{
    DupSizeNode* x = h->right;
    h->right = x->left;
    x->left = h;
    x->color = h->color;
    h->color = kRed;
    return x;
}

DupSizeNode* rotateRight(DupSizeNode* h)
{
    DupSizeNode* x = h->left;
    h->left = x->right;
    x->right = h;
    x->color = h->color;
    h->color = kRed;
    return x;
}

// Both children must exist; insertR makes sure by testing that both are red.
void flipColors(DupSizeNode* h)
{
    h->color = kRed;
    h->left->color = kBlack;
    h->right->color = kBlack;
}

// Adds a new item of the node's size in front, unless the node holds that file already.
void addToNode(DupSizeNode* node, const FileStatus* record, const struct stat* status, int32_t* stop)
{
    auto* known = static_cast<Identities*>(node->identities);
    const struct stat* st = status ? status : record->stat_info;
    // Without stat data there is no identity to compare, so the item is added unchecked.
    const Identity id { st ? uint32_t(st->st_dev) : 0, st ? uint64_t(st->st_ino) : 0 };
    if (st && known) {
        dup_detail::countComparisons(1);
        if (known->contains(id))
            return; // a second path to the same file
    }
    // Null means a stop, a package without a usable name or no memory; the node is then left as it
    // was.
    DupFileItem* item = newFileNode(record, status, stop);
    if (!item)
        return;
    if (st) {
        if (!known)
            node->identities = known = new Identities;
        known->insert(id);
    }
    // During a search this runs with g_search held, so the callback must not call
    // find_duplicate_in_path or destoryMemery, which would wait for the same lock.
    if (g_progress)
        g_progress(item);
    item->next = node->items;
    node->items = item;
}

void releaseNode(DupSizeNode* node)
{
    for (DupFileItem* it = node->items; it;) {
        DupFileItem* next = it->next;
        free_single_fe(it);
        it = next;
    }
    // The set was made with new and the node with calloc, hence the two ways of release.
    delete static_cast<Identities*>(node->identities);
    std::free(node);
}

// Hands each node of the tree to fn from the smallest size up; fn may release it.
// No recursion, whatever the tree's depth.
template <typename Fn> void consumeInOrder(DupSizeNode* node, Fn fn)
{
    // Holds the nodes whose left side is being visited while they wait for their own turn.
    std::vector<DupSizeNode*> way;
    while (node || !way.empty()) {
        for (; node; node = node->left)
            way.push_back(node);
        node = way.back();
        way.pop_back();
        // The right link must be read first, as fn may free the node.
        DupSizeNode* right = node->right;
        fn(node);
        node = right;
    }
}

} // namespace

namespace dup_detail {

DupFileItem* copyItem(const DupFileItem* item)
{
    auto* copy = static_cast<DupFileItem*>(std::calloc(1, sizeof(DupFileItem)));
    if (!copy) {
        error_exit("addDupNode:", "out of memory");
        return nullptr;
    }
    *copy = *item;
    copy->next = nullptr;
    // Both pointers taken over from the original are replaced before either is checked; otherwise
    // the failure path would free the original's texts.
    copy->path = dupText(item->path);
    copy->fingerprint = dupText(item->fingerprint);
    if (!copy->path || !copy->fingerprint) {
        error_exit("addDupNode:", "out of memory");
        free_single_fe(copy);
        return nullptr;
    }
    return copy;
}

} // namespace dup_detail

DupFileItem* newFileNode(const FileStatus* record, const struct stat* status, int32_t* stop)
{
    if (!record || !record->path || stopped(stop))
        return nullptr;
    QByteArray fingerprint; // a file's content is digested only when another file has its size
    const bool package = record->file_type == 4;
    if (package) {
        const QByteArray key = packageKey(record->short_name);
        if (key.isEmpty())
            return nullptr;
        // A package is matched by name and extension, not content: "Foo copy 2" with extension
        // "app" digests "Fooapp", as does "Foo".
        fingerprint = md5Hex(key.trimmed() + QByteArray(record->extension ? record->extension : ""));
    }
    auto* item = static_cast<DupFileItem*>(std::calloc(1, sizeof(DupFileItem)));
    if (item) {
        item->path = dupText(record->path);
        item->fingerprint = dupText(fingerprint.constData());
    }
    // free_single_fe accepts a null item and null texts, so one branch serves all three failures.
    if (!item || !item->path || !item->fingerprint) {
        error_exit("newFileNode:", "out of memory");
        free_single_fe(item);
        return nullptr;
    }
    item->size = record->size;
    item->is_package = package ? 1 : 0;
    if (const struct stat* st = status ? status : record->stat_info) {
        item->device = uint32_t(st->st_dev);
        item->inode = uint64_t(st->st_ino);
    }
    return item;
}

// Adds the record below node and returns the subtree's new top, which the caller must store
// because rotations change it. Sizes 10, 20 and 30, added in that order, leave 20 on top with red
// children 10 and 30; the next new size turns both black on its way down.
DupSizeNode* insertR(DupSizeNode* node, const FileStatus* record, const struct stat* status, int32_t* stop)
{
    if (!record)
        return node;
    if (!node) {
        auto* fresh = static_cast<DupSizeNode*>(std::calloc(1, sizeof(DupSizeNode)));
        if (!fresh) {
            error_exit("insertR:", "out of memory");
            return nullptr;
        }
        fresh->size = record->size;
        fresh->count = 1;
        fresh->color = kRed;
        addToNode(fresh, record, status, stop);
        // A node that got no item must not enter the tree; returning null leaves the link empty.
        if (!fresh->items) {
            releaseNode(fresh);
            return nullptr;
        }
        return fresh;
    }
    if (node->size == record->size) {
        addToNode(node, record, status, stop);
        return node;
    }
    // Top-down: a node with two red children is split on the way down.
    if (isRed(node->left) && isRed(node->right))
        flipColors(node);
    // The record's own size both places and keys it (a package's is its content's).
    if (record->size < node->size)
        node->left = insertR(node->left, record, status, stop);
    else
        node->right = insertR(node->right, record, status, stop);
    // A red link may not lean right alone, so it is turned to the left.
    if (isRed(node->right) && !isRed(node->left))
        node = rotateLeft(node);
    // Two reds in a row on the left are lifted into a node with two red children, which a later
    // insertion splits. The first test also guards the second against a null left child.
    if (isRed(node->left) && isRed(node->left->left))
        node = rotateRight(node);
    return node;
}

DupGroup* chkForDups(DupSizeNode* node, DupGroup* groups, int32_t* stop)
{
    // Smallest first, each new group in front: the result runs from the largest size down.
    consumeInOrder(node, [&groups, stop](DupSizeNode* n) {
        // A size with a single item cannot have a duplicate, and empty files are left out.
        if (n->items && n->items->next && n->size != 0 && !stopped(stop))
            groups = dup_detail::groupsOfSize(n, groups, stop);
        // Every node is released, even after a stop, so the tree must not be used again. Groups
        // therefore need their own copies of the items, which addDupNode makes.
        releaseNode(n);
    });
    return groups;
}

void free_node_tree(DupSizeNode* node)
{
    consumeInOrder(node, [](DupSizeNode* n) { releaseNode(n); });
}

int scandunpfilecallback(FileStatus* status, int32_t* stop)
{
    if (!status || !status->path || stopped(stop) || (status->file_type != 4 && status->file_type != 8))
        return 0;
    // The entry itself: a link is not an item, and must not stand for the file it leads to.
    struct stat own { };
    if (::lstat(status->path, &own) != 0)
        return 0;
    // A package's size is its content's, measured by the walk that found it.
    if (status->file_type == 4) {
        // A package must itself be a directory and have an extension; a link to one is refused.
        if (!S_ISDIR(own.st_mode) || !status->extension || !*status->extension)
            return 0;
    } else if (!S_ISREG(own.st_mode)) {
        return 0;
    }
    g_root = insertR(g_root, status, &own, stop);
    // An insertion can leave the top node red, and the root has to be black before the next one.
    // The root is null if the very first item was refused.
    if (g_root)
        g_root->color = kBlack;
    return 0;
}

DupGroup* addDupNode(uint32_t size, const DupFileItem* item, DupGroup* group)
{
    if (!item)
        return group;
    DupFileItem* copy = dup_detail::copyItem(item);
    if (!copy)
        return group;
    // The group is created with its first item, so a caller starts with null and keeps the
    // returned pointer. If the item cannot be copied, the group comes back unchanged.
    if (!group) {
        group = static_cast<DupGroup*>(std::calloc(1, sizeof(DupGroup)));
        if (!group) {
            error_exit("addDupNode:", "out of memory");
            free_single_fe(copy);
            return nullptr;
        }
        group->size = size;
    }
    // Walks to the last link so that items keep the order in which they were added.
    DupFileItem** tail = &group->items;
    while (*tail)
        tail = &(*tail)->next;
    *tail = copy;
    return group;
}

DupGroup* find_duplicate_in_path(int count, dup_progress_callback progress, const char* const* folders, int32_t* stop)
{
    if (count < 1 || !folders) {
        std::fputs("usage: finddups dir1 [dir2 ... [dirN]]\n", stderr);
        errno = EINVAL;
        return nullptr;
    }
    std::lock_guard<std::mutex> one(g_search);
    dup_detail::resetCounts();
    // The package sizes the walk measures stop with the search too.
    const mac_file::WalkStopScope stopping(stop);
    if (progress)
        g_progress = progress;
    free_node_tree(g_root);
    g_root = nullptr;
    for (int i = 0; i < count && !stopped(stop); ++i) {
        // The list the walk returns is released at once, as the callback has already gathered the
        // results in g_root. Folders may overlap: a file met twice is recognised by device and
        // inode.
        if (folders[i])
            free_file_list(trv_all_file(folders[i], scandunpfilecallback, stop));
    }
    // The tree is taken out of g_root because chkForDups frees it; a pointer left there would be
    // freed again by the next search.
    DupSizeNode* tree = g_root;
    g_root = nullptr;
    if (stopped(stop)) {
        free_node_tree(tree);
        return nullptr;
    }
    DupGroup* groups = chkForDups(tree, nullptr, stop);
    if (stopped(stop)) {
        free_dup_groups(groups); // a stop while comparing leaves the groups unfinished
        return nullptr;
    }
    return groups;
}

// Waits for a running search to finish rather than interrupting it, then frees a tree still held
// in g_root.
void destoryMemery(void)
{
    std::lock_guard<std::mutex> one(g_search);
    free_node_tree(g_root);
    g_root = nullptr;
}

// Frees this one item and does not follow next, so callers that release a list must save the link
// first.
void free_single_fe(DupFileItem* item)
{
    if (!item)
        return;
    std::free(item->path);
    std::free(item->fingerprint);
    std::free(item);
}

void free_dup_groups(DupGroup* groups)
{
    while (groups) {
        DupGroup* next = groups->next;
        for (DupFileItem* it = groups->items; it;) {
            DupFileItem* after = it->next;
            free_single_fe(it);
            it = after;
        }
        std::free(groups);
        groups = next;
    }
}

// Despite its name this only logs and returns, so callers must clean up and report the failure
// themselves.
void error_exit(const char* message, const char* detail)
{
    // The texts are passed as arguments, never as the format, so a percent sign in them is logged
    // as it stands.
    if (detail)
        ::syslog(8, "%s %s", message ? message : "", detail);
    else
        ::syslog(8, "%s", message ? message : "");
}
