#include "platform/excel/Compound.h"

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
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

namespace {

void ensureGsf() {
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

struct GObjectUnref {
    void operator()(void* p) const {
        if (p) g_object_unref(p);
    }
};
template <class T>
using GsfPtr = std::unique_ptr<T, GObjectUnref>;

void dropError(GError*& err) {
    if (err) g_error_free(err);
    err = nullptr;
}

}  // namespace

WorkbookStream readWorkbookStream(const std::string& path) {
    ensureGsf();
    WorkbookStream out;
    GError* err = nullptr;
    GsfPtr<GsfInput> input(gsf_input_stdio_new(path.c_str(), &err));
    dropError(err);
    if (!input) return {XlsError::Io, {}, {}};
    GsfPtr<GsfInfile> ole(gsf_infile_msole_new(input.get(), &err));
    dropError(err);
    if (!ole) return {XlsError::Damaged, {}, {}};
    for (const char* name : {"Workbook", "Book"}) {
        GsfPtr<GsfInput> stream(gsf_infile_child_by_name(ole.get(), name));
        if (!stream) continue;
        gsf_off_t size = gsf_input_size(stream.get());
        // A stream cannot be longer than the file that holds it.
        if (size <= 0 || size > gsf_input_size(input.get())) return {XlsError::Damaged, name, {}};
        std::string data(static_cast<std::size_t>(size), '\0');
        if (!gsf_input_read(stream.get(), static_cast<std::size_t>(size), reinterpret_cast<guint8*>(data.data())))
            return {XlsError::Damaged, name, {}};
        return {XlsError::None, name, std::move(data)};
    }
    return {XlsError::NotXls, {}, {}};
}

std::string compoundFile(const std::string& streamName, const std::string& data) {
    ensureGsf();
    GsfOutput* sink = gsf_output_memory_new();
    GsfOutfile* ole = gsf_outfile_msole_new(sink);
    GsfOutput* child = gsf_outfile_new_child(ole, streamName.c_str(), FALSE);
    bool ok = child && gsf_output_write(child, data.size(), reinterpret_cast<const guint8*>(data.data()));
    if (child) {
        ok = gsf_output_close(child) && ok;
        g_object_unref(child);
    }
    ok = gsf_output_close(GSF_OUTPUT(ole)) && ok;
    g_object_unref(ole);
    if (!gsf_output_is_closed(sink)) ok = gsf_output_close(sink) && ok;
    std::string bytes;
    const guint8* made = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink));
    if (ok && made) bytes.assign(reinterpret_cast<const char*>(made), static_cast<std::size_t>(gsf_output_size(sink)));
    g_object_unref(sink);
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
