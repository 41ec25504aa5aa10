// An Open that fails, whatever the cause, leaves the main dialog's model,
// list and boxes as they were, so that Save writes the model the list shows.
// Failures the system cannot be made to produce on demand are injected into
// this program's calls of it, from the moment the Open dialog returns.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/resource.h"
#include "command_driver.h"
#include "command_fixtures.h"
#include "gui_driver.h"
#include "import_patch.h"
#include "sp3x_writer.h"
#include "test_support.h"

namespace {

// A model whose one tag has a size that leads before the start of the file.
std::string NegativeTagSizeModel()
{
    sp3x::Lod lod = sp3x::LodWithTextures({"data\\broken.paa"});
    lod.tags.push_back(sp3x::Tag{"#Damaged#", "", -100000});
    return sp3x::Build(sp3x::Model{{lod}});
}

std::string Int32(std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    return {static_cast<char>(bits & 0xFF), static_cast<char>(bits >> 8 & 0xFF), static_cast<char>(bits >> 16 & 0xFF),
            static_cast<char>(bits >> 24)};
}

// A model of the later format, its one LOD beginning with P3DM. Read as an
// OFP model, the data of its first tag gives that tag a size of -1, which
// leads before the start of the file.
std::string LaterFormatModel()
{
    std::string bytes = "MLOD" + Int32(257) + Int32(1);
    bytes += "P3DM" + Int32(28) + Int32(0x100) + Int32(0) + Int32(0) + Int32(0) + Int32(0);
    bytes += std::string("TAGG\1#Mass#", 11) + '\0' + Int32(80) + std::string(80, '\xFF');
    bytes += std::string("TAGG\1#EndOfFile#", 16) + '\0' + Int32(0);
    return bytes + Int32(0x3F800000);  // resolution 1.0
}

// What a case makes fail while the Open command works: the call of that
// kind that comes count-th (from 1) on the dialog's thread after the Open
// dialog has returned. Each injection fails one call only.
enum class Fault { none, read, close, allocation, listEntry };

struct Injection {
    std::atomic<Fault> pending = Fault::none;
    std::atomic<int> pendingCount = 0;
    std::atomic<Fault> armed = Fault::none;
    std::atomic<int> failAt = 0;
    std::atomic<int> calls = 0;
    std::atomic<bool> fired = false;
    std::atomic<DWORD> thread = 0;
    // When set, the next Open dialog is not shown and answers this path.
    std::wstring pendingAnswer;
};
Injection g_fault;

using ReadFileFunction = BOOL(WINAPI*)(HANDLE, LPVOID, DWORD, LPDWORD, LPOVERLAPPED);
using CloseHandleFunction = BOOL(WINAPI*)(HANDLE);
using MallocFunction = void*(__cdecl*)(std::size_t);
using SendMessageFunction = LRESULT(WINAPI*)(HWND, UINT, WPARAM, LPARAM);
using OpenDialogFunction = BOOL(WINAPI*)(LPOPENFILENAMEW);

template <class F> F SystemFunction(const char* dll, const char* name)
{
    return reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(::LoadLibraryA(dll), name)));
}

// Found before any patch is in place, so that a replacement called while
// the patches are being made or undone still reaches the system.
const auto g_readFile = SystemFunction<ReadFileFunction>("kernel32.dll", "ReadFile");
const auto g_closeHandle = SystemFunction<CloseHandleFunction>("kernel32.dll", "CloseHandle");
const auto g_malloc = SystemFunction<MallocFunction>("msvcrt.dll", "malloc");
const auto g_sendMessage = SystemFunction<SendMessageFunction>("user32.dll", "SendMessageA");
const auto g_openDialog = SystemFunction<OpenDialogFunction>("comdlg32.dll", "GetOpenFileNameW");

bool FailsNow(Fault kind)
{
    if (g_fault.armed != kind || ::GetCurrentThreadId() != g_fault.thread)
        return false;
    if (++g_fault.calls != g_fault.failAt)
        return false;
    g_fault.armed = Fault::none;
    g_fault.fired = true;
    return true;
}

BOOL WINAPI ReadOrFail(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, LPOVERLAPPED overlapped)
{
    if (FailsNow(Fault::read)) {
        ::SetLastError(ERROR_LOCK_VIOLATION);
        return FALSE;
    }
    return g_readFile(file, buffer, count, read, overlapped);
}

// The handle is closed all the same, so that the file is free again.
BOOL WINAPI CloseOrFail(HANDLE handle)
{
    const BOOL closed = g_closeHandle(handle);
    if (!FailsNow(Fault::close))
        return closed;
    ::SetLastError(ERROR_NOT_READY);
    return FALSE;
}

void* __cdecl AllocateOrFail(std::size_t size)
{
    return FailsNow(Fault::allocation) ? nullptr : g_malloc(size);
}

LRESULT WINAPI SendOrRefuseEntry(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == LB_ADDSTRING && FailsNow(Fault::listEntry))
        return LB_ERRSPACE;
    return g_sendMessage(window, message, wParam, lParam);
}

BOOL WINAPI OpenDialogThenArm(LPOPENFILENAMEW ofn)
{
    BOOL chosen = TRUE;
    if (g_fault.pendingAnswer.empty())
        chosen = g_openDialog(ofn);
    else
        ::lstrcpynW(ofn->lpstrFile, g_fault.pendingAnswer.c_str(), static_cast<int>(ofn->nMaxFile));
    g_fault.pendingAnswer.clear();
    g_fault.thread = ::GetCurrentThreadId();
    g_fault.calls = 0;
    g_fault.fired = false;
    g_fault.failAt = g_fault.pendingCount.load();
    g_fault.armed = g_fault.pending.load();
    return chosen;
}

// The replacements in place for the life of a test.
class FaultPatches {
public:
    FaultPatches() = default;
    ~FaultPatches() { Disarm(); }
    FaultPatches(const FaultPatches&) = delete;
    FaultPatches& operator=(const FaultPatches&) = delete;

    // The next Open fails the count-th call of the kind; with an answer, its
    // Open dialog gives that path at once.
    static void FailNextOpen(Fault kind, int count = 1, const std::filesystem::path& answer = {})
    {
        g_fault.pendingAnswer = answer.native();
        g_fault.pendingCount = count;
        g_fault.pending = kind;
    }
    static void Disarm()
    {
        g_fault.pendingAnswer.clear();
        g_fault.pending = Fault::none;
        g_fault.armed = Fault::none;
    }
    static bool Fired() { return g_fault.fired; }

private:
    ImportPatch m_read{"kernel32.dll", "ReadFile", reinterpret_cast<void*>(&ReadOrFail)};
    ImportPatch m_close{"kernel32.dll", "CloseHandle", reinterpret_cast<void*>(&CloseOrFail)};
    ImportPatch m_malloc{"msvcrt.dll", "malloc", reinterpret_cast<void*>(&AllocateOrFail)};
    ImportPatch m_sendMessage{"user32.dll", "SendMessageA", reinterpret_cast<void*>(&SendOrRefuseEntry)};
    ImportPatch m_openDialog{"comdlg32.dll", "GetOpenFileNameW", reinterpret_cast<void*>(&OpenDialogThenArm)};
};

struct FailedOpenCase {
    const char* name;
    std::string bytes;
    Fault fault;
    // The report, or its start when prefix is set, for the file at path.
    std::string (*report)(const std::string& path);
    bool prefix;
};

const FailedOpenCase kFailedOpens[] = {
    {"TagSizeLeadingBeforeTheStart", NegativeTagSizeModel(), Fault::none,
     [](const std::string& path) { return path + " is damaged or not an MLOD model: "; }, true},
    {"LaterFormat", LaterFormatModel(), Fault::none,
     [](const std::string& path) { return path + " is in the later MLOD format"; }, true},
    {"ReadError", Model({"data\\other.paa"}), Fault::read,
     [](const std::string& path) { return "A locking violation occurred while accessing " + path + "."; }, false},
    {"CloseError", Model({"data\\other.paa"}), Fault::close,
     [](const std::string& path) { return "A hardware I/O error was reported while accessing " + path + "."; }, false},
};

TEST(FailedOpen, NamesTheFileAndLeavesTheModelTheListAndTheBoxesForSaveToWrite)
{
    const FaultPatches patches;
    for (const FailedOpenCase& c : kFailedOpens) {
        SCOPED_TRACE(c.name);
        const test::TempDir dir;
        const std::string tank = dir.Write("tank.p3d", kTank);
        const std::string bad = dir.Write("bad.p3d", c.bytes);
        DriveMainDialogWithModel(tank, [&](MainDialogDriver& dialog) {
            dialog.SetBoxText(IDC_EDIT_SOURCE, "data\\");
            dialog.SetBoxText(IDC_EDIT_TARGET, "models\\");
            dialog.Select(1);
            FaultPatches::FailNextOpen(c.fault);
            dialog.Open(bad);
            const MainDialogDriver::Message message = dialog.TakeMessage();
            FaultPatches::Disarm();
            if (c.prefix)
                EXPECT_TRUE(message.text.starts_with(c.report(bad))) << message.text;
            else
                EXPECT_EQ(message.text, c.report(bad));
            EXPECT_EQ(message.icon, kStop);
            EXPECT_TRUE(dialog.Idle()) << "one message only";
            EXPECT_EQ(dialog.List(), kTankList);
            EXPECT_EQ(dialog.Selection(), 1) << "the list is not refilled";
            EXPECT_EQ(dialog.BoxText(IDC_EDIT_SOURCE), "data\\");
            EXPECT_EQ(dialog.BoxText(IDC_EDIT_TARGET), "models\\");

            EXPECT_TRUE(dialog.Save(tank));
            EXPECT_TRUE(dialog.Idle());
            EXPECT_EQ(test::ReadBytes(tank), kTank) << "the model the list shows";
            EXPECT_EQ(FilesIn(dir.Path("")), (std::vector<std::string>{"bad.p3d", "tank.p3d"}));
        });
    }
}

// Each allocation of the Open command in turn, and each entry of the list,
// fails once; the Open dialog answers at once. After every failure the list
// still shows the tank, and a Change that matches nothing refills it from
// the model held, which must be the tank too.
TEST(FailedOpen, RunningOutOfMemoryAtAnyStepKeepsTheModelAndItsList)
{
    const FaultPatches patches;
    const test::TempDir dir;
    const std::string tank = dir.Write("tank.p3d", kTank);
    const std::string next = dir.Write("next.p3d", Model({"next\\a.paa", "next\\b.paa", "next\\c.paa"}));
    const struct {
        const char* name;
        Fault fault;
    } kinds[] = {{"allocation", Fault::allocation}, {"list entry", Fault::listEntry}};
    for (const auto& [name, fault] : kinds) {
        SCOPED_TRACE(name);
        DriveMainDialogWithModel(tank, [&](MainDialogDriver& dialog) {
            dialog.SetBoxText(IDC_EDIT_SOURCE, "no such path");
            dialog.SetBoxText(IDC_EDIT_TARGET, "x");
            for (int call = 1;; ++call) {
                SCOPED_TRACE(call);
                ASSERT_LT(call, 1000) << "the Open never ran to its end";
                FaultPatches::FailNextOpen(fault, call, next);
                dialog.Click(IDC_BUTTON_OPEN);
                dialog.Settle();
                if (!FaultPatches::Fired()) {
                    FaultPatches::Disarm();
                    EXPECT_TRUE(dialog.Idle());
                    EXPECT_EQ(dialog.List(), (std::vector<std::string>{"next\\a.paa", "next\\b.paa", "next\\c.paa"}));
                    break;
                }
                const MainDialogDriver::Message message = dialog.TakeMessage();
                FaultPatches::Disarm();
                EXPECT_EQ(message.text, "Out of memory.");
                EXPECT_EQ(message.icon, kExclamation);
                EXPECT_TRUE(dialog.Idle());
                EXPECT_EQ(dialog.List(), kTankList);
                EXPECT_EQ(dialog.BoxText(IDC_EDIT_SOURCE), "no such path");
                dialog.Click(IDC_BUTTON_CHANGE);
                EXPECT_TRUE(dialog.Idle());
                ASSERT_EQ(dialog.List(), kTankList) << "the model held is not the one shown";
            }
        });
    }
}

}  // namespace
