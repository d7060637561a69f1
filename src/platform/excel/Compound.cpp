#include "platform/excel/Compound.h"

#include "platform/os/SharedLibrary.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-output.h>
#include <gsf/gsf-utils.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// libgsf and what it pulls in (GIO, GObject, libxml2) would cost every start
// of the program time and memory; only the workbooks need it, so it is loaded
// at their first use.
struct Gsf {
    bool loaded = false;
    decltype(&::gsf_init) init = nullptr;
    decltype(&::g_object_unref) unref = nullptr;
    decltype(&::g_error_free) errorFree = nullptr;
    decltype(&::gsf_input_stdio_new) inputStdioNew = nullptr;
    decltype(&::gsf_infile_msole_new) infileMsoleNew = nullptr;
    decltype(&::gsf_infile_child_by_name) infileChildByName = nullptr;
    decltype(&::gsf_input_size) inputSize = nullptr;
    decltype(&::gsf_input_read) inputRead = nullptr;
    decltype(&::gsf_output_memory_new) outputMemoryNew = nullptr;
    decltype(&::gsf_output_memory_get_bytes) outputMemoryGetBytes = nullptr;
    decltype(&::gsf_outfile_msole_new) outfileMsoleNew = nullptr;
    decltype(&::gsf_outfile_new_child) outfileNewChild = nullptr;
    decltype(&::gsf_output_write) outputWrite = nullptr;
    decltype(&::gsf_output_close) outputClose = nullptr;
    decltype(&::gsf_output_is_closed) outputIsClosed = nullptr;
    decltype(&::gsf_output_size) outputSize = nullptr;
};

const Gsf& gsf() {
    static const Gsf lib = [] {
        Gsf g;
        SharedLibrary so("libgsf-1.so.114", "workbooks");
        so.bind(g.init, "gsf_init");
        so.bind(g.unref, "g_object_unref");
        so.bind(g.errorFree, "g_error_free");
        so.bind(g.inputStdioNew, "gsf_input_stdio_new");
        so.bind(g.infileMsoleNew, "gsf_infile_msole_new");
        so.bind(g.infileChildByName, "gsf_infile_child_by_name");
        so.bind(g.inputSize, "gsf_input_size");
        so.bind(g.inputRead, "gsf_input_read");
        so.bind(g.outputMemoryNew, "gsf_output_memory_new");
        so.bind(g.outputMemoryGetBytes, "gsf_output_memory_get_bytes");
        so.bind(g.outfileMsoleNew, "gsf_outfile_msole_new");
        so.bind(g.outfileNewChild, "gsf_outfile_new_child");
        so.bind(g.outputWrite, "gsf_output_write");
        so.bind(g.outputClose, "gsf_output_close");
        so.bind(g.outputIsClosed, "gsf_output_is_closed");
        so.bind(g.outputSize, "gsf_output_size");
        g.loaded = so.allBound();
        if (g.loaded) g.init();
        return g;
    }();
    return lib;
}

struct GObjectUnref {
    void operator()(void* p) const {
        if (p) gsf().unref(p);
    }
};
template <class T>
using GsfPtr = std::unique_ptr<T, GObjectUnref>;

void dropError(GError*& err) {
    if (err) gsf().errorFree(err);
    err = nullptr;
}

}  // namespace

WorkbookStream readWorkbookStream(const std::string& path) {
    const Gsf& g = gsf();
    if (!g.loaded) return {XlsError::Io, {}, {}};
    GError* err = nullptr;
    GsfPtr<GsfInput> input(g.inputStdioNew(path.c_str(), &err));
    dropError(err);
    if (!input) return {XlsError::Io, {}, {}};
    GsfPtr<GsfInfile> ole(g.infileMsoleNew(input.get(), &err));
    dropError(err);
    if (!ole) return {XlsError::Damaged, {}, {}};
    for (const char* name : {"Workbook", "Book"}) {
        GsfPtr<GsfInput> stream(g.infileChildByName(ole.get(), name));
        if (!stream) continue;
        gsf_off_t size = g.inputSize(stream.get());
        // A stream cannot be longer than the file that holds it.
        if (size <= 0 || size > g.inputSize(input.get())) return {XlsError::Damaged, name, {}};
        std::string data(static_cast<std::size_t>(size), '\0');
        if (!g.inputRead(stream.get(), static_cast<std::size_t>(size), reinterpret_cast<guint8*>(data.data())))
            return {XlsError::Damaged, name, {}};
        return {XlsError::None, name, std::move(data)};
    }
    return {XlsError::NotXls, {}, {}};
}

std::string compoundFile(const std::string& streamName, const std::string& data) {
    const Gsf& g = gsf();
    if (!g.loaded) return {};
    GsfOutput* sink = g.outputMemoryNew();
    GsfOutfile* ole = g.outfileMsoleNew(sink);
    GsfOutput* child = g.outfileNewChild(ole, streamName.c_str(), FALSE);
    bool ok = child && g.outputWrite(child, data.size(), reinterpret_cast<const guint8*>(data.data()));
    if (child) {
        ok = g.outputClose(child) && ok;
        g.unref(child);
    }
    // An outfile is an output (its first member).
    ok = g.outputClose(reinterpret_cast<GsfOutput*>(ole)) && ok;
    g.unref(ole);
    if (!g.outputIsClosed(sink)) ok = g.outputClose(sink) && ok;
    std::string bytes;
    const guint8* made = g.outputMemoryGetBytes(reinterpret_cast<GsfOutputMemory*>(sink));
    if (ok && made) bytes.assign(reinterpret_cast<const char*>(made), static_cast<std::size_t>(g.outputSize(sink)));
    g.unref(sink);
    return bytes;
}

int replaceFile(const std::string& path, const std::string& bytes) {
    std::string temp = path + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) return errno;
    mode_t mask = umask(0);
    umask(mask);
    int error = fchmod(fd, 0666 & ~mask) == 0 ? 0 : errno;
    for (std::size_t done = 0; !error && done < bytes.size();) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            error = n < 0 ? errno : EIO;
        else
            done += static_cast<std::size_t>(n);
    }
    if (!error && fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    if (!error && std::rename(temp.c_str(), path.c_str()) != 0) error = errno;
    if (error) ::unlink(temp.c_str());
    return error;
}
