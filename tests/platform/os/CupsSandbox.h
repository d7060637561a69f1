#pragma once
// A private CUPS scheduler for one test: its own folder, a local socket,
// queues that write each job's bytes to a file through a filter that passes
// them on unchanged (raw jobs, and the PDF of page jobs, which tests read
// back). CUPS_SERVER points at it while it lives.
#include <cups/cups.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

class CupsSandbox {
public:
    struct Queue {
        std::string name;
        bool accepting = true;
    };

    ~CupsSandbox() { stop(); }

    // Starts cupsd with these queues and waits until it lists them all.
    ::testing::AssertionResult start(const std::vector<Queue>& queues) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "kavor-cups-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) return ::testing::AssertionFailure() << "mkdtemp failed";
        dir = tmpl;
        // Filters run as the scheduler's own user, which must reach them.
        chmod(dir.c_str(), 0755);
        for (const char* sub : {"spool/temp", "cache", "log", "ppd", "bin/filter"})
            std::filesystem::create_directories(dir / sub);
        std::filesystem::create_directory_symlink("/usr/lib/cups/daemon", dir / "bin/daemon");
        write("bin/filter/passthru", "#!/bin/sh\nif [ -n \"$6\" ]; then exec cat \"$6\"; else exec cat; fi\n");
        chmod((dir / "bin/filter/passthru").c_str(), 0755);
        socket = (dir / "cups.sock").string();
        write("cupsd.conf", "LogLevel warn\nListen " + socket +
                                "\nBrowsing Off\nWebInterface No\nDefaultAuthType None\n"
                                "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                                "<Policy default>\n<Limit All>\nOrder allow,deny\nAllow all\n</Limit>\n</Policy>\n");
        std::string d = dir.string();
        write("cups-files.conf", "FileDevice Yes\nPrintcap " + d + "/printcap\nServerRoot " + d + "\nStateDir " + d +
                                     "\nCacheDir " + d + "/cache\nRequestRoot " + d + "/spool\nTempDir " + d +
                                     "/spool/temp\nServerBin " + d + "/bin\nDataDir /usr/share/cups\n"
                                     "DocumentRoot /usr/share/doc/cups\nAccessLog " + d + "/log/access_log\n"
                                     "ErrorLog " + d + "/log/error_log\nPageLog " + d + "/log/page_log\n");
        std::string printers;
        for (const auto& q : queues) {
            printers += "<Printer " + q.name + ">\nInfo " + q.name + "\nDeviceURI file://" + output(q.name) +
                        "\nState Idle\nAccepting " + (q.accepting ? "Yes" : "No") + "\n</Printer>\n";
            write("ppd/" + q.name + ".ppd", ppd);
        }
        write("printers.conf", printers);

        std::string conf = d + "/cupsd.conf", files = d + "/cups-files.conf", log = d + "/log/cupsd.out";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const char* argv[] = {"/usr/sbin/cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr};
        int rc = posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            pid = -1;
            return ::testing::AssertionFailure() << "cannot start /usr/sbin/cupsd (Debian package cups)";
        }
        setenv("CUPS_SERVER", socket.c_str(), 1);
        cupsSetServer(nullptr);  // drops the library's cached server and connection

        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until) {
            if (listed() == static_cast<int>(queues.size())) return ::testing::AssertionSuccess();
            int status;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return ::testing::AssertionFailure() << "cupsd ended: " << read(log);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return ::testing::AssertionFailure() << "cupsd did not list the queues: " << read(log);
    }

    void stop() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            int status;
            waitpid(pid, &status, 0);
            pid = -1;
        }
        if (!dir.empty()) {
            unsetenv("CUPS_SERVER");
            cupsSetServer(nullptr);
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
            dir.clear();
        }
    }

    // The file a queue's device writes.
    std::string output(const std::string& queue) const { return (dir / (queue + ".out")).string(); }

    // Waits until the queue has completed this many jobs; their titles, or
    // fewer when the time ran out.
    std::vector<std::string> completedJobs(const std::string& queue, std::size_t count) const {
        std::vector<std::string> titles;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        do {
            titles = jobs(queue, CUPS_WHICHJOBS_COMPLETED);
            if (titles.size() >= count) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (std::chrono::steady_clock::now() < until);
        return titles;
    }

    // Every job the queue holds, finished or not.
    std::vector<std::string> allJobs(const std::string& queue) const { return jobs(queue, CUPS_WHICHJOBS_ALL); }

    static std::string read(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }

private:
    void write(const std::string& name, const std::string& text) const {
        std::ofstream f(dir / name, std::ios::binary);
        f << text;
    }

    int listed() const {
        http_t* http = httpConnect2(socket.c_str(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 1000, nullptr);
        if (!http) return -1;
        cups_dest_t* dests = nullptr;
        int n = cupsGetDests2(http, &dests);
        cupsFreeDests(n, dests);
        httpClose(http);
        return n;
    }

    std::vector<std::string> jobs(const std::string& queue, int which) const {
        std::vector<std::string> titles;
        http_t* http = httpConnect2(socket.c_str(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 1000, nullptr);
        if (!http) return titles;
        cups_job_t* list = nullptr;
        int n = cupsGetJobs2(http, &list, queue.c_str(), 0, which);
        for (int i = 0; i < n; ++i) titles.push_back(list[i].title ? list[i].title : "");
        cupsFreeJobs(n, list);
        httpClose(http);
        return titles;
    }

    static constexpr const char* ppd =
        "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n*LanguageVersion: English\n"
        "*LanguageEncoding: ISOLatin1\n*PCFileName: \"RAW.PPD\"\n*Manufacturer: \"Test\"\n*Product: \"(Raw)\"\n"
        "*ModelName: \"Raw\"\n*ShortNickName: \"Raw\"\n*NickName: \"Raw\"\n*PSVersion: \"(3010.000) 0\"\n"
        "*LanguageLevel: \"3\"\n*ColorDevice: False\n*DefaultColorSpace: Gray\n*FileSystem: False\n"
        "*Throughput: \"1\"\n*LandscapeOrientation: Plus90\n*TTRasterizer: Type42\n"
        "*cupsFilter: \"application/vnd.cups-raw 0 passthru\"\n*cupsFilter: \"application/pdf 0 passthru\"\n"
        "*OpenUI *PageSize: PickOne\n*DefaultPageSize: A4\n*PageSize A4: \"\"\n*CloseUI: *PageSize\n"
        "*DefaultImageableArea: A4\n*ImageableArea A4: \"0 0 595 842\"\n*DefaultPaperDimension: A4\n"
        "*PaperDimension A4: \"595 842\"\n"
        // Custom page sizes, as roll printers offer them.
        "*VariablePaperSize: True\n*HWMargins: 0 0 0 0\n*MaxMediaWidth: \"1000\"\n*MaxMediaHeight: \"20000\"\n"
        "*CustomPageSize True: \"pop pop pop pop pop\"\n"
        "*ParamCustomPageSize Width: 1 points 36 1000\n*ParamCustomPageSize Height: 2 points 36 20000\n"
        "*ParamCustomPageSize WidthOffset: 3 points 0 0\n*ParamCustomPageSize HeightOffset: 4 points 0 0\n"
        "*ParamCustomPageSize Orientation: 5 int 0 0\n";

    std::filesystem::path dir;
    std::string socket;
    pid_t pid = -1;
};
