// The file operations of the regular-expression component: the walk over FilesToMatch, the
// grep, the file search, and the collection and safe rewrite of changes.

#include "regex/Regularexpressioncustom.h"

#include "regex/FileSystemCalls.h"
#include "regex/FileWalk.h"
#include "regex/LineCounter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <locale>
#include <memory>

namespace RegexComponent
{

namespace
{

namespace rc = boost::regex_constants;

// Buffer size for copyToEnd, copyBytes and copyRest, so memory per copy stays fixed whatever the
// file size. A 150000-byte stretch is copied as 65536, 65536 and 18928 bytes.
constexpr std::size_t CopyChunk = 65536;
// Keeps "."<name>".XXXXXX" within the system's limit on one name.
constexpr std::size_t MaximumTemporaryStem = 200;

// Per thread and created lazily by AllocateStack. Each FileOperationScope pushes its component on
// entry and pops it on exit, so operations nested from handlers unwind in order. DeallocateStack
// frees it only when it is empty.
thread_local std::unique_ptr<std::vector<RegularExpressionCustom *>> componentStack;

// Builds one entry per sub-expression, whole match first, and adds no prefix or suffix. The
// searched range starts at the file content, so match.position(i) is a 0-based file offset. A
// group that did not take part gets empty text and -1.
REMatchInfo fileMatchInformation(const boost::cmatch &match)
{
    REMatchInfo info;
    for (std::size_t i = 0; i < match.size(); ++i) {
        if (match[i].matched)
            info.push_back({ match[i].str(), match.position(i) });
        else
            info.push_back({ std::string(), -1 });
    }
    return info;
}

// Examples: "a/b" gives "a", "/x" gives "/", and "x" gives ".".
std::string folderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Returns everything after the last slash, or the whole path when there is none. "dir/" gives an
// empty string.
std::string lastComponent(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A name beside path that mkstemp makes unique: "<folder>/.<name>.XXXXXX".
std::string temporaryTemplate(const std::string &path)
{
    // The stem is cut to MaximumTemporaryStem bytes. "/data/notes.txt" gives
    // "/data/.notes.txt.XXXXXX". For a file in the root folder, the empty folder avoids a doubled
    // slash: "/x" gives "/.x.XXXXXX".
    const std::string folder = folderOf(path);
    const std::string stem = lastComponent(path).substr(0, MaximumTemporaryStem);
    return (folder == "/" ? std::string() : folder) + "/." + stem + ".XXXXXX";
}

// realpath resolves links and relative parts. An empty result means failure, with errno left as
// realpath set it, and callers treat it that way. realpath allocated the buffer with malloc when
// given null, so it is freed here.
std::string resolvedPath(const std::string &path)
{
    char *resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return {};
    std::string result = resolved;
    std::free(resolved);
    return result;
}

// Device, inode, size and modification time to the nanosecond. A change to any of them between
// opening and replacing counts as a different file.
bool sameStatus(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size
        && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Retries only on EINTR. End of file (0) and any other error are returned unchanged.
ssize_t readRetrying(const FileSystemCalls &calls, int fd, char *buffer, std::size_t size)
{
    ssize_t got = 0;
    do
        got = calls.read(fd, buffer, size);
    while (got < 0 && errno == EINTR);
    return got;
}

// Reads exactly size bytes; false on a failure or an early end (errno 0 then).
bool readExactly(const FileSystemCalls &calls, int fd, char *buffer, std::size_t size)
{
    // Short reads continue the loop. Asking for 10 bytes and getting 4 then 6 succeeds.
    while (size > 0) {
        const ssize_t got = readRetrying(calls, fd, buffer, size);
        if (got <= 0) {
            // A file that ends early reports SystemError 0 rather than a stale errno from an
            // earlier call.
            if (got == 0)
                errno = 0;
            return false;
        }
        buffer += got;
        size -= std::size_t(got);
    }
    return true;
}

// Short writes continue. A write that returns 0 is reported as ENOSPC, so the caller always has a
// nonzero errno to record.
bool writeAll(const FileSystemCalls &calls, int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t put = calls.write(fd, data, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            if (put == 0)
                errno = ENOSPC;
            return false;
        }
        data += put;
        size -= std::size_t(put);
    }
    return true;
}

// Copies everything from the offset of source to the end into destination.
bool copyToEnd(const FileSystemCalls &calls, int source, int destination)
{
    // Starts at the descriptor's current offset, so writeBackup seeks the source to 0 first.
    std::unique_ptr<char[]> buffer(new char[CopyChunk]);
    for (;;) {
        const ssize_t got = readRetrying(calls, source, buffer.get(), CopyChunk);
        if (got == 0)
            return true;
        if (got < 0 || !writeAll(calls, destination, buffer.get(), std::size_t(got)))
            return false;
    }
}

// Syncing the folder makes the rename itself durable. A folder that cannot be opened is skipped
// quietly.
void syncFolder(const FileSystemCalls &calls, const std::string &folder)
{
    const int fd = calls.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    calls.sync(fd); // the replace has happened; a failure here cannot undo it
    calls.close(fd);
}

} // namespace

// Pushes the component on its thread's stack for one file operation. For ChangeFiles it also
// freezes the expression and flags, and on every way out (a handler's exception included)
// drops a plan that was not written, so nothing half-collected is written by a later call.
class RegularExpressionCustom::FileOperationScope
{
public:
    // AllocateStack runs first, so the stack exists even after an earlier DeallocateStack. A
    // changing scope saves a copy of the compiled expression and flags. ChangeFiles uses that copy
    // through back(), and its reentry check tests whether m_savedExpressions is empty.
    explicit FileOperationScope(RegularExpressionCustom &owner, bool changing = false)
        : m_owner(owner)
        , m_changing(changing)
    {
        AllocateStack();
        componentStack->push_back(&owner);
        if (changing)
            owner.m_savedExpressions.push_back({ owner.m_expression, owner.GetMatchFlags() });
    }
    // Popping the saved expression empties m_savedExpressions again, so a later ChangeFiles is not
    // refused. The unwritten plan and the backup identities of this run are dropped with it.
    ~FileOperationScope()
    {
        componentStack->pop_back();
        if (m_changing) {
            m_owner.m_savedExpressions.pop_back();
            m_owner.m_changePlan = {};
            m_owner.m_backupsWritten.clear();
        }
    }
    // A copy would pop the stack, and the saved expression, twice.
    FileOperationScope(const FileOperationScope &) = delete;
    FileOperationScope &operator=(const FileOperationScope &) = delete;

private:
    RegularExpressionCustom &m_owner;
    bool m_changing = false;
};

// The descriptors and names of one rewrite.
struct RegularExpressionCustom::RewriteFiles {
    std::string target; // the file itself, links resolved
    // -1 while not open; MergeFileCleanup skips negative descriptors.
    int source = -1;
    int temporary = -1;
    // Stays empty until createTemporary succeeds, so cleanup only unlinks a file this rewrite
    // made.
    std::string temporaryName;
    // Taken by fstat on the opened descriptor. It supplies the mode and owner for the new file,
    // the link count test, the backup identity check and the unchanged test.
    struct stat original = {};
};

void RegularExpressionCustom::AllocateStack()
{
    if (!componentStack)
        componentStack = std::make_unique<std::vector<RegularExpressionCustom *>>();
}

// Frees the stack only when no operation is running on this thread. Called from a handler
// mid-operation, it keeps the stack.
void RegularExpressionCustom::DeallocateStack()
{
    if (componentStack && componentStack->empty())
        componentStack.reset();
}

// An empty Expression, an empty FilesToMatch, or (for ChangeFiles) an empty FormatString makes the
// operation do nothing. Otherwise ParseExpression compiles, or reuses the compiled result, and any
// nonzero result is a failed compilation.
bool RegularExpressionCustom::readyForFiles(bool needsFormat)
{
    if (m_expressionText.empty() || m_filesToMatch.empty())
        return false;
    if (needsFormat && m_formatString.empty())
        return false;
    return ParseExpression() == 0;
}

void RegularExpressionCustom::forEachFile(
    const std::function<bool(const std::string &, const std::string &)> &perFile) const
{
    // The c_str copy cuts FilesToMatch at its first null character. The file list is built once,
    // before any handler runs. A file that cannot be read is skipped without a record, and perFile
    // returning false ends the whole walk.
    const FileWalk walk(std::string(m_filesToMatch.c_str()), m_directoryRecursion);
    std::string content;
    for (const std::string &file : walk.files()) {
        if (FileWalk::readWholeFile(file, content) && !perFile(file, content))
            return;
    }
}

unsigned RegularExpressionCustom::GrepFiles()
{
    if (!readyForFiles(false))
        return 0;
    // The expression, flags and handler are copied before the scope is entered, so a handler that
    // changes Expression, the options or OnGreppingFiles does not alter this grep.
    const boost::regex expression = m_expression;
    const rc::match_flag_type flags = GetMatchFlags();
    const FileGreppingEvent event = OnGreppingFiles;
    FileOperationScope scope(*this);
    unsigned total = 0;
    forEachFile([&](const std::string &file, const std::string &content) {
        LineCounter lines(content.data(), content.size());
        bool go = true;
        auto predicate = [&](const boost::cmatch &match) {
            go = ThisGrepFilesCallback(file, match, lines, event);
            return go;
        };
        total += boost::regex_grep(
            predicate, content.data(), content.data() + content.size(), expression, flags);
        // A handler's stop ends the walk over all remaining files, not just this one.
        return go;
    });
    return total;
}

bool RegularExpressionCustom::ThisGrepFilesCallback(const std::string &file,
    const boost::cmatch &match, LineCounter &lines, const FileGreppingEvent &event)
{
    // Without a handler the line counter is never advanced; matching goes on.
    if (!event)
        return true;
    // Matches arrive in ascending order, so the counter only moves forward to each match's 0-based
    // offset.
    lines.advanceTo(std::size_t(match.position()));
    bool bcontinue = true;
    event(this, file, fileMatchInformation(match), lines.lineIndex(), bcontinue);
    return bcontinue;
}

unsigned RegularExpressionCustom::FindFiles()
{
    if (!readyForFiles(false))
        return 0;
    const boost::regex expression = m_expression;
    const rc::match_flag_type flags = GetMatchFlags();
    const FindFilesEvent event = OnFindFiles;
    FileOperationScope scope(*this);
    unsigned found = 0;
    // One regex_search per file; only whether the file holds a match counts, not how many matches
    // it holds.
    forEachFile([&](const std::string &file, const std::string &content) {
        boost::cmatch match;
        if (!boost::regex_search(
                content.data(), content.data() + content.size(), match, expression, flags))
            return true;
        // The file is counted before its handler runs, so a file whose handler stops the walk is
        // still included.
        ++found;
        bool bcontinue = true;
        if (event)
            event(this, file, bcontinue);
        return bcontinue;
    });
    return found;
}

unsigned RegularExpressionCustom::ChangeFiles()
{
    if (!m_savedExpressions.empty())
        return 0; // already running on this component: the plan and count belong to that run
    // Problems are cleared before the readiness check, so a call that does nothing leaves
    // GetChangeFilesErrors returning null.
    m_changeProblems.clear();
    if (!readyForFiles(true))
        return 0;
    m_replacementCount = 0;
    // FormatString and the handler are copied, so a handler that changes them does not alter this
    // run.
    const std::string format = m_formatString;
    const FileGreppingEvent event = OnChangingFiles;
    FileOperationScope scope(*this, true);
    const MergeSave &saved = m_savedExpressions.back();
    std::set<std::string> visited;
    forEachFile([&](const std::string &file, const std::string &content) {
        // A file reached twice (through a link) is changed once.
        const std::string resolved = resolvedPath(file);
        // The key is the resolved path, or the walk's path when realpath fails.
        if (!visited.insert(resolved.empty() ? file : resolved).second)
            return true;
        LineCounter lines(content.data(), content.size());
        bool go = true;
        auto predicate = [&](const boost::cmatch &match) {
            go = ThisMergeFilesCallback(file, match, lines, event, format);
            return go;
        };
        // Only collects the plan; a file is written when the first match of the next file arrives,
        // or at the end of the walk.
        boost::regex_grep(predicate, content.data(), content.data() + content.size(),
            saved.SavedExpression, saved.MatchFlags);
        return go;
    });
    // Writes the last file's plan while the scope is still active. The count covers only files
    // actually replaced.
    MergeUpdateFile();
    return m_replacementCount;
}

bool RegularExpressionCustom::ThisMergeFilesCallback(const std::string &file,
    const boost::cmatch &match, LineCounter &lines, const FileGreppingEvent &event,
    const std::string &format)
{
    // Only one file's plan is open at a time. With matches in a.txt and then b.txt, the first
    // match in b.txt writes a.txt before b.txt is planned.
    if (file != m_changePlan.FileName)
        MergeUpdateFile();
    // Checked on every match, the first included, so such a file is never planned. The problem
    // stops the entire walk, but files already written stay written.
    if (BackupFile(file) || ReadOnlyFile(file)) {
        addProblem(FileChangeProblem::WalkStopped, file, 0, 0);
        return false;
    }
    if (event) {
        lines.advanceTo(std::size_t(match.position()));
        bool bcontinue = true;
        event(this, file, fileMatchInformation(match), lines.lineIndex(), bcontinue);
        if (!bcontinue)
            return false;
    }
    // The name is set on the first match even when the replacement equals the text. A plan with no
    // changes is then dropped by MergeUpdateFile.
    if (m_changePlan.FileName.empty())
        m_changePlan.FileName = file;
    std::string matched = match.str();
    // Formatted with the frozen expression. regex_grep delivers matches ascending and
    // non-overlapping, which keeps the plan's order rule.
    std::string replacement = formatMatch(match, format, m_savedExpressions.back().SavedExpression);
    if (replacement != matched) // a replacement that changes nothing is neither written nor counted
        m_changePlan.Changes.push_back(
            { match.position(), std::move(matched), std::move(replacement) });
    return true;
}

bool RegularExpressionCustom::ReadOnlyFile(const std::string &name) const
{
    struct stat status = {};
    if (::stat(name.c_str(), &status) != 0)
        return true;
    // No write bit at all counts as read-only even for a user whom access would let write.
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return true;
    return ::access(name.c_str(), W_OK) != 0;
}

bool RegularExpressionCustom::BackupFile(const std::string &name) const
{
    // An empty SaveExtension means no name counts as a backup.
    if (m_saveExtension.empty())
        return false;
    const std::string last = lastComponent(name);
    // The last dot of the last component starts the extension. With SaveExtension "bak",
    // "archive.tar.BAK" compares "BAK" with "bak" and is a backup.
    const std::size_t dot = last.rfind('.');
    if (dot == std::string::npos)
        return false;
    const std::string extension = last.substr(dot + 1);
    if (extension.size() != m_saveExtension.size())
        return false;
    // Case is folded character by character with the expression locale's ctype facet.
    const auto &folding = std::use_facet<std::ctype<char>>(m_expressionLocale);
    for (std::size_t i = 0; i < extension.size(); ++i)
        if (folding.tolower(extension[i]) != folding.tolower(m_saveExtension[i]))
            return false;
    return true;
}

const std::vector<RegularExpressionCustom::FileChangeProblem> *
RegularExpressionCustom::GetChangeFilesErrors() const
{
    // Points into the component; the next ChangeFiles clears what it points to.
    return m_changeProblems.empty() ? nullptr : &m_changeProblems;
}

void RegularExpressionCustom::addProblem(FileChangeProblem::Code code, const std::string &file,
    std::int64_t position, int error, const std::string &text)
{
    // Only records the problem; stopping or cleaning up is up to the caller.
    FileChangeProblem problem;
    problem.FileName = file;
    problem.Problem = code;
    problem.FilePosition = position;
    problem.Text = text;
    problem.SystemError = error;
    m_changeProblems.push_back(std::move(problem));
}

std::string RegularExpressionCustom::ReplaceExtension() const
{
    const std::string &name = m_changePlan.FileName;
    const std::size_t slash = name.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    // "notes.txt" gives "notes.bak". In "dir.d/data" the slash is at 5, so start is 6; the dot at
    // 3 is not after start, and ".bak" is appended.
    const std::size_t dot = name.rfind('.');
    // A dot that opens the last component marks a hidden file, not an extension.
    if (dot == std::string::npos || dot <= start)
        return name + "." + m_saveExtension;
    return name.substr(0, dot + 1) + m_saveExtension;
}

std::int64_t RegularExpressionCustom::GetFilePointer(int fd)
{
    // Seeking by 0 from SEEK_CUR reads the offset without moving it.
    const off_t position = fileSystemCalls().seek(fd, 0, SEEK_CUR);
    return position < 0 ? 0 : std::int64_t(position);
}

// The new content goes to a temporary file beside the file, made exclusively, flushed to disk
// and given the file's mode and owner; only then does a rename put it in the file's place, so
// every failure before the rename leaves the file exactly as it was.
void RegularExpressionCustom::MergeUpdateFile()
{
    // With nothing to change, the file is not touched and the plan is dropped.
    if (m_changePlan.FileName.empty() || m_changePlan.Changes.empty()) {
        m_changePlan = {};
        return;
    }
    RewriteFiles files;
    // Each helper records its problem and cleans up before returning false, so this function only
    // returns. The order is: open, copy with changes, sync the temporary, write the backup, check
    // for outside changes, then replace.
    if (!openForRewrite(files))
        return;
    const FileSystemCalls &calls = fileSystemCalls();
    if (!copyWithChanges(files))
        return;
    // The new content is on disk before the backup and the rename, so the file is never replaced
    // by data still in the cache.
    if (calls.sync(files.temporary) != 0) {
        addProblem(FileChangeProblem::WriteFailed, files.temporaryName,
            GetFilePointer(files.temporary), errno);
        MergeFileCleanup(files.source, files.temporary, files.temporaryName);
        return;
    }
    if (!writeBackup(files) || !unchangedSinceRead(files))
        return;
    replaceOriginal(files);
}

// Also empties the plan, so every way out of MergeUpdateFile leaves no plan behind.
void RegularExpressionCustom::MergeFileCleanup(
    int source, int temporary, const std::string &temporaryName)
{
    const FileSystemCalls &calls = fileSystemCalls();
    if (source >= 0)
        calls.close(source);
    if (temporary >= 0)
        calls.close(temporary);
    if (!temporaryName.empty())
        calls.unlink(temporaryName.c_str());
    m_changePlan = {};
}

bool RegularExpressionCustom::openForRewrite(RewriteFiles &files)
{
    const FileSystemCalls &calls = fileSystemCalls();
    const std::string &name = m_changePlan.FileName;
    // Resolving the path makes the rename replace the file a link points to, not the link itself.
    files.target = resolvedPath(name);
    if (files.target.empty()) {
        addProblem(FileChangeProblem::OpenFailed, name, 0, errno);
        MergeFileCleanup(-1, -1, {});
        return false;
    }
    // O_NONBLOCK keeps the open from waiting on something like a FIFO, which the S_ISREG test then
    // refuses.
    files.source = calls.open(files.target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // fstat on the open descriptor makes the later checks describe the file actually opened.
    if (files.source < 0 || calls.fstat(files.source, &files.original) != 0) {
        addProblem(FileChangeProblem::OpenFailed, name, 0, errno);
        MergeFileCleanup(files.source, -1, {});
        return false;
    }
    if (!S_ISREG(files.original.st_mode)) {
        addProblem(FileChangeProblem::OpenFailed, name, 0, EINVAL);
        MergeFileCleanup(files.source, -1, {});
        return false;
    }
    if (files.original.st_nlink > 1) {
        // Replacing a file with other names would split it from them.
        addProblem(FileChangeProblem::ReplaceFailed, name, 0, EMLINK);
        MergeFileCleanup(files.source, -1, {});
        return false;
    }
    // The temporary file sits beside the target, so the rename stays within one filesystem.
    std::string nameTemplate = temporaryTemplate(files.target);
    files.temporary = calls.createTemporary(nameTemplate.data());
    if (files.temporary < 0) {
        addProblem(FileChangeProblem::CreateTemporaryFailed, nameTemplate, 0, errno);
        MergeFileCleanup(files.source, -1, {});
        return false;
    }
    files.temporaryName = nameTemplate;
    return true;
}

bool RegularExpressionCustom::copyWithChanges(RewriteFiles &files)
{
    // position is the next unread offset of the source. With changes at 10 (3 bytes) and at 20, it
    // copies 10 bytes, checks and replaces 3, sets position to 13, then copies 7 more.
    std::int64_t position = 0;
    for (const auto &change : m_changePlan.Changes) {
        if (!applyChange(files, change, position)) {
            MergeFileCleanup(files.source, files.temporary, files.temporaryName);
            return false;
        }
        position = change.Position + std::int64_t(change.MatchedText.size());
    }
    if (copyRest(files))
        return true;
    MergeFileCleanup(files.source, files.temporary, files.temporaryName);
    return false;
}

// Copies the bytes up to the change, checks that the file still holds the matched text there,
// and writes the replacement in its place.
bool RegularExpressionCustom::applyChange(
    RewriteFiles &files, const MergeFileInformation::GrepInformation &change, std::int64_t position)
{
    // A change that begins before the bytes already consumed cannot be applied in order and is
    // recorded as ContentChanged.
    if (change.Position < position) {
        addProblem(FileChangeProblem::ContentChanged, m_changePlan.FileName, change.Position, 0,
            change.MatchedText);
        return false;
    }
    if (!copyBytes(files, change.Position - position))
        return false;
    // The bytes now in the file are read back and compared with what was matched. A difference
    // means the file changed after the walk read it. An early end gives ReadFailed with errno 0.
    std::string found(change.MatchedText.size(), '\0');
    if (!readExactly(fileSystemCalls(), files.source, found.data(), found.size())) {
        addProblem(FileChangeProblem::ReadFailed, m_changePlan.FileName,
            GetFilePointer(files.source), errno);
        return false;
    }
    if (found != change.MatchedText) {
        addProblem(FileChangeProblem::ContentChanged, m_changePlan.FileName, change.Position, 0,
            change.MatchedText);
        return false;
    }
    return writeToTemporary(files, change.ReplacementText.data(), change.ReplacementText.size());
}

// Copies count bytes from the file to the temporary file in fixed chunks.
bool RegularExpressionCustom::copyBytes(RewriteFiles &files, std::int64_t count)
{
    const FileSystemCalls &calls = fileSystemCalls();
    std::unique_ptr<char[]> buffer(new char[CopyChunk]);
    while (count > 0) {
        // 150000 bytes are copied as 65536, 65536 and 18928. An early end means the file got
        // shorter and is recorded as ReadFailed.
        const std::size_t chunk = count < std::int64_t(CopyChunk) ? std::size_t(count) : CopyChunk;
        if (!readExactly(calls, files.source, buffer.get(), chunk)) {
            addProblem(FileChangeProblem::ReadFailed, m_changePlan.FileName,
                GetFilePointer(files.source), errno);
            return false;
        }
        if (!writeToTemporary(files, buffer.get(), chunk))
            return false;
        count -= std::int64_t(chunk);
    }
    return true;
}

bool RegularExpressionCustom::copyRest(RewriteFiles &files)
{
    const FileSystemCalls &calls = fileSystemCalls();
    std::unique_ptr<char[]> buffer(new char[CopyChunk]);
    for (;;) {
        // Copies from after the last change to the end of the file, whatever its length is now.
        const ssize_t got = readRetrying(calls, files.source, buffer.get(), CopyChunk);
        if (got == 0)
            return true;
        if (got < 0) {
            addProblem(FileChangeProblem::ReadFailed, m_changePlan.FileName,
                GetFilePointer(files.source), errno);
            return false;
        }
        if (!writeToTemporary(files, buffer.get(), std::size_t(got)))
            return false;
    }
}

bool RegularExpressionCustom::writeToTemporary(
    RewriteFiles &files, const char *data, std::size_t size)
{
    if (writeAll(fileSystemCalls(), files.temporary, data, size))
        return true;
    // The problem names the temporary file and its offset, since the write went there.
    addProblem(FileChangeProblem::WriteFailed, files.temporaryName, GetFilePointer(files.temporary),
        errno);
    return false;
}

// The backup is written like the file itself: into a temporary file that a rename puts in
// place, so a failed backup never leaves a half-written one behind.
bool RegularExpressionCustom::writeBackup(RewriteFiles &files)
{
    // Without SaveExtension no backup is made and the rewrite goes on.
    if (m_saveExtension.empty())
        return true;
    const FileSystemCalls &calls = fileSystemCalls();
    const std::string backupName = ReplaceExtension();
    if (!backupAllowed(files, backupName)) {
        MergeFileCleanup(files.source, files.temporary, files.temporaryName);
        return false;
    }
    std::string backupTemporary = temporaryTemplate(backupName);
    const int fd = calls.createTemporary(backupTemporary.data());
    // Its identity is taken before the rename: a backup this run cannot recognise later could be
    // overwritten by the next file's.
    struct stat written = {};
    // copyRest left the source at its end, hence the seek to 0. The backup gets the original bytes
    // and mode (not the owner), is synced, and its identity is read before the rename can replace
    // an existing file of that name.
    const bool ok = fd >= 0 && calls.seek(files.source, 0, SEEK_SET) == 0
        && copyToEnd(calls, files.source, fd) && calls.sync(fd) == 0
        && calls.changeMode(fd, files.original.st_mode & 07777) == 0
        && calls.fstat(fd, &written) == 0
        && calls.rename(backupTemporary.c_str(), backupName.c_str()) == 0;
    // errno is saved before close and unlink can overwrite it.
    const int error = errno;
    if (fd >= 0)
        calls.close(fd);
    if (ok) {
        m_backupsWritten.insert({ std::uint64_t(written.st_dev), std::uint64_t(written.st_ino) });
        return true;
    }
    // The temporary file is removed only if it was created. After a failed rename it is still
    // there.
    if (fd >= 0)
        calls.unlink(backupTemporary.c_str());
    addProblem(FileChangeProblem::BackupFailed, backupName, 0, error);
    MergeFileCleanup(files.source, files.temporary, files.temporaryName);
    return false;
}

// Refuses a backup name that is a folder, the file itself, or a backup this run already wrote.
bool RegularExpressionCustom::backupAllowed(
    const RewriteFiles &files, const std::string &backupName)
{
    struct stat existing = {};
    // A name that cannot be examined, usually because it does not exist yet, is allowed. stat
    // follows links, so a link to the file itself is still caught by its device and inode.
    if (fileSystemCalls().stat(backupName.c_str(), &existing) != 0)
        return true;
    int error = 0;
    if (S_ISDIR(existing.st_mode))
        error = EISDIR;
    else if (existing.st_dev == files.original.st_dev && existing.st_ino == files.original.st_ino)
        error = EEXIST;
    else if (m_backupsWritten.count(
                 { std::uint64_t(existing.st_dev), std::uint64_t(existing.st_ino) }))
        error = EEXIST;
    if (error == 0)
        return true;
    addProblem(FileChangeProblem::BackupFailed, backupName, 0, error);
    return false;
}

// Another program may have changed the file since it was read; its change wins.
bool RegularExpressionCustom::unchangedSinceRead(const RewriteFiles &files)
{
    struct stat now = {};
    // Compared with the status taken when the file was opened, right before the rename, so a
    // change made during the copy or the backup is caught.
    if (fileSystemCalls().stat(files.target.c_str(), &now) == 0 && sameStatus(now, files.original))
        return true;
    addProblem(FileChangeProblem::ContentChanged, m_changePlan.FileName, 0, 0);
    MergeFileCleanup(files.source, files.temporary, files.temporaryName);
    return false;
}

void RegularExpressionCustom::replaceOriginal(RewriteFiles &files)
{
    const FileSystemCalls &calls = fileSystemCalls();
    // Attribute failures do not stop the replacement. They are recorded only after the rename
    // succeeds.
    int attributesError = 0;
    // The owner first: changing it may clear set-id bits that the mode then puts back.
    if (calls.changeOwner(files.temporary, files.original.st_uid, files.original.st_gid) != 0)
        attributesError = errno;
    if (calls.changeMode(files.temporary, files.original.st_mode & 07777) != 0 && !attributesError)
        attributesError = errno;
    // If the rename fails, the temporary file is removed and the file stays as it was.
    if (calls.rename(files.temporaryName.c_str(), files.target.c_str()) != 0) {
        addProblem(FileChangeProblem::ReplaceFailed, m_changePlan.FileName, 0, errno);
        MergeFileCleanup(files.source, files.temporary, files.temporaryName);
        return;
    }
    // Only counted once the new content is in place.
    m_replacementCount += unsigned(m_changePlan.Changes.size());
    syncFolder(calls, folderOf(files.target));
    if (attributesError)
        addProblem(FileChangeProblem::AttributesFailed, m_changePlan.FileName, 0, attributesError);
    // The empty name keeps cleanup from unlinking the temporary file, which is now the file
    // itself.
    MergeFileCleanup(files.source, files.temporary, {});
}

} // namespace RegexComponent
