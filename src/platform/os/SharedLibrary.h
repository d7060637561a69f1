#pragma once
// A shared library opened when what it offers is first used rather than at
// every start of the program (the loader's time and memory for a library and
// all it pulls in). Its functions are looked up by name; a missing library or
// function is said once on stderr, and the caller reports the failure as its
// own.
//
//   SharedLibrary lib("libcups.so.2", "printing");
//   lib.bind(connect, "httpConnect2");
//   lib.bind(close, "httpClose");
//   bool ok = lib.allBound();
#include <dlfcn.h>

#include <cstdio>

class SharedLibrary {
public:
    SharedLibrary(const char* soname, const char* use) : soname_(soname), use_(use) {
        // Never closed: the functions bound from it live as long as the program.
        handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
        if (!handle_) std::fprintf(stderr, "No %s: %s\n", use, dlerror());
    }

    // Sets fn to the named function; false when there is none. Each bind runs
    // whatever the ones before found, so every missing function is said.
    template <class F>
    bool bind(F& fn, const char* name) {
        fn = handle_ ? reinterpret_cast<F>(dlsym(handle_, name)) : nullptr;
        if (handle_ && !fn) std::fprintf(stderr, "No %s: %s lacks %s\n", use_, soname_, name);
        if (!fn) missing_ = true;
        return fn != nullptr;
    }

    // The library is there and every function bound so far was found.
    bool allBound() const { return handle_ && !missing_; }

private:
    const char* soname_;
    const char* use_;
    void* handle_ = nullptr;
    bool missing_ = false;
};
