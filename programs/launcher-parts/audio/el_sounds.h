#pragma once
// ElSounds: the audio player. A TElPlayerMan holds a collection of TElPlayer items, each wrapping
// one decoder module ("*.esp", platform/plugin/es_interface.h): the item loads the module, binds
// its entry points, passes its settings on, opens, plays, pauses, resumes and closes a file,
// reports position and length in milliseconds, and turns the module's callbacks into events.
// Every failure is a TElSException carrying the module's error code and its text.
//
// Threads: everything runs on the window thread except the events. A module may call back on a
// decode thread of its own, and the events run there, directly: their handlers must be safe on
// any thread and must not touch widgets (queue such work to the window thread, for example with
// QMetaObject::invokeMethod and Qt::QueuedConnection). Assign handlers while nothing plays.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/errors.h"
#include "platform/plugin/es_interface.h"
#include "platform/plugin/shared_library.h"

namespace sorvane::audio {

enum class TElSInputMode { imFile = 0, imCallback = 1 };
enum class TElSOutputMode { omMMSystem = 0, omFile = 1, omDirectSound = 2, omCallback = 3 };

// An error of the player or of its module: code 0 to 11 with the texts of the decoder contract.
class TElSException final : public platform::ComponentError {
public:
    explicit TElSException(int code);
    int ErrorCode() const noexcept { return code_; }
    // The text of a code; a code above 11 (a module's own) gets a text naming the number.
    static std::string MessageOf(int code);

private:
    int code_ = 0;
};

// Why the player failed, in words for the user (code page 932), for an error with the decoder code
// `code` while playing `inputName` (the file the module was given, code page 932; may be empty):
// a file that cannot be opened is told by the system's reason, every other failure by the
// player's own sentence for its code (decoder codes are no system errors). The code's English
// text (TElSException) is for the trace.
std::string FailureReason(int code, const std::string& inputName = {});

// Why nothing plays files of `extension` (".MP3"): no decoder module in `folder` (code page 932,
// with "/" at its end) that loaded and takes them. In words for the user (code page 932).
std::string NoDecoderReason(std::string_view extension, const std::string& folder);

class TElPlayer;
class TElPlayers;
class TElPlayerMan;

// Events; reference arguments may be changed by the handler.
using TElSOutputActionEvent = std::function<void(TElPlayer& sender, bool& success)>;
using TElSOutputEvent = std::function<void(TElPlayer& sender, void* sampleData, int sBits, int channels,
                                           int sampleRate, int size, bool& success)>;
using TInputOpenEvent =
    std::function<void(TElPlayer& sender, intptr_t& userData, bool& canSetPos, bool& success)>;
using TInputCloseEvent = std::function<void(TElPlayer& sender, intptr_t userData, bool& success)>;
using TInputGetSizeEvent =
    std::function<void(TElPlayer& sender, intptr_t userData, int& size, bool& success)>;
using TInputSeekEvent =
    std::function<void(TElPlayer& sender, intptr_t userData, int& newPos, int seekMode, bool& success)>;
using TInputReadEvent = std::function<void(TElPlayer& sender, intptr_t userData, void* buffer,
                                           int bytesToRead, int& bytesRead, bool& success)>;

class TElPlayer {
public:
    // Made by TElPlayers::Add; `collection` may be null for an item of its own.
    explicit TElPlayer(TElPlayers* collection = nullptr);
    // Unloads the module when one is initialised.
    virtual ~TElPlayer();
    TElPlayer(const TElPlayer&) = delete;
    TElPlayer& operator=(const TElPlayer&) = delete;

    // Copies the stored properties and the events of `source` (not its module).
    void Assign(const TElPlayer& source);

    TElPlayers* Collection() const noexcept { return collection_; }
    int Index() const;

    // --- properties (texts are code page 932; file names are converted at the module) ---
    TElSInputMode InputMode() const noexcept { return inputMode_; }
    void SetInputMode(TElSInputMode value);
    const std::string& InputName() const noexcept { return inputName_; }
    void SetInputName(const std::string& value);
    TElSOutputMode OutputMode() const noexcept { return outputMode_; }
    void SetOutputMode(TElSOutputMode value);
    const std::string& OutputName() const noexcept { return outputName_; }
    void SetOutputName(const std::string& value);
    const std::string& PathToDLL() const noexcept { return pathToDll_; }
    void SetPathToDLL(const std::string& value) { pathToDll_ = value; }
    int StartPos() const noexcept { return startPos_; }
    void SetStartPos(int value);
    int EndPos() const noexcept { return endPos_; }
    void SetEndPos(int value);
    int Priority() const noexcept { return priority_; }
    void SetPriority(int value);
    int BuffersCount() const noexcept { return buffersCount_; }
    void SetBuffersCount(int value);
    int BufferSize() const noexcept { return bufferSize_; }
    void SetBufferSize(int value);
    int OutputDevNum() const noexcept { return outputDevNum_; }
    void SetOutputDevNum(int value);
    bool UseEqualizer() const noexcept { return useEqualizer_; }
    void SetUseEqualizer(bool value);
    bool Initialized() const noexcept { return initialized_; }
    void SetInitialized(bool value);

    // Read from the module.
    std::string ModuleName();
    std::string About();
    int Version();
    std::string Extensions();

    // State the item keeps.
    int LastError() const noexcept { return lastError_; }
    // The module's own last error code (ESLastError, low byte), asked without raising: how a file
    // that reached its end ended. 0 without a module.
    int ModuleError();
    bool Paused() const noexcept { return paused_; }

    // --- operations ---
    void LoadModule();
    void UnloadModule();
    void Open();
    void InitStream();
    void Play();
    void Pause();
    void Resume();
    void Close();
    int GetPos();
    int GetSize();
    int GetPlayerMode();
    int GetVolume();
    // The call's answer; `canSet` gets the module's yes or no.
    bool CanSetVolume(bool& canSet);
    bool HasEQ();

    // --- events ---
    TElSOutputActionEvent OnOutputInit;
    TElSOutputActionEvent OnOutputDone;
    TElSOutputEvent OnOutput;
    TInputOpenEvent OnInputOpen;
    TInputCloseEvent OnInputClose;
    TInputGetSizeEvent OnInputGetSize;
    TInputSeekEvent OnInputSeek;
    TInputReadEvent OnInputRead;

protected:
    // The module's callbacks arrive here (possibly on the module's thread) and raise the events.
    virtual void DoOutputInit(bool& success);
    virtual void DoOutputDone(bool& success);
    virtual void DoOutput(void* sampleData, int sBits, int channels, int sampleRate, int size, bool& success);
    virtual void DoInputOpen(intptr_t& userData, bool& canSetPos, bool& success);
    virtual void DoInputClose(intptr_t userData, bool& success);
    virtual void DoInputGetSize(intptr_t userData, int& size, bool& success);
    virtual void DoInputSeek(intptr_t userData, int& newPos, int seekMode, bool& success);
    virtual void DoInputRead(intptr_t userData, void* buffer, int bytesToRead, int& bytesRead, bool& success);

private:
    struct EntryPoints {
#define ES_DECLARE_MEMBER(name, result, params) name##Fn name = nullptr;
        ES_ENTRY_POINTS(ES_DECLARE_MEMBER)
#undef ES_DECLARE_MEMBER
    };

    const EntryPoints& Module() const;  // throws 11 without an initialised module
    int FetchError();
    void CheckSetter(int32_t result);  // false: raise whatever the code
    void CheckCall(bool succeeded);    // false: raise for a code above 0
    std::string ReadText(int32_t (*call)(char*, int32_t*), bool& ok);
    void Trace(const std::string& text) const;

    static int32_t OutputProc(void* sampleData, int32_t bits, int32_t channels, int32_t rate, int32_t size,
                              void* user);
    static int32_t OutputActionProc(int32_t starting, void* user);
    static int32_t InputOpenProc(void* user, intptr_t* streamData, uint8_t* canSeek);
    static int32_t InputCloseProc(void* user, intptr_t streamData);
    static int32_t InputGetSizeProc(void* user, intptr_t streamData, int32_t* size);
    static int32_t InputSeekProc(void* user, intptr_t streamData, int32_t* newPos, int32_t seekMode);
    static int32_t InputReadProc(void* user, intptr_t streamData, void* buffer, int32_t bytesToRead,
                                 int32_t* bytesRead);

    TElPlayers* collection_ = nullptr;

    TElSInputMode inputMode_ = TElSInputMode::imFile;
    std::string inputName_;
    TElSOutputMode outputMode_ = TElSOutputMode::omMMSystem;
    std::string outputName_;
    std::string pathToDll_;
    int startPos_ = 0;
    int endPos_ = 0;
    int priority_ = 0;
    int buffersCount_ = 8;
    int bufferSize_ = 16384;
    int outputDevNum_ = 0;
    bool useEqualizer_ = false;
    bool initialized_ = false;

    platform::SharedLibrary library_;
    EntryPoints entries_;
    intptr_t handle_ = 0;
    int lastError_ = 0;
    bool paused_ = false;
    uint16_t volumeLow_ = 0;
    uint16_t volumeHigh_ = 0;
};

// The items of a TElPlayerMan. Items keep their address for their whole life (the modules hold it
// as user data).
class TElPlayers final {
public:
    explicit TElPlayers(TElPlayerMan* owner = nullptr) : owner_(owner) {}
    TElPlayers(const TElPlayers&) = delete;
    TElPlayers& operator=(const TElPlayers&) = delete;

    TElPlayerMan* Owner() const noexcept { return owner_; }
    TElPlayer& Add();
    int Count() const noexcept { return static_cast<int>(items_.size()); }
    // Throws ListError "List index out of bounds (n)".
    TElPlayer& Items(int index) const;
    int IndexOf(const TElPlayer& item) const noexcept;
    // Frees the item (its module is unloaded) and takes it out of the collection.
    void Delete(int index);
    void Clear();
    // Replaces the items by copies of those of `source`.
    void Assign(const TElPlayers& source);

private:
    TElPlayerMan* owner_ = nullptr;
    std::vector<std::unique_ptr<TElPlayer>> items_;
};

class TElPlayerMan final {
public:
    TElPlayerMan() = default;
    TElPlayerMan(const TElPlayerMan&) = delete;
    TElPlayerMan& operator=(const TElPlayerMan&) = delete;

    TElPlayers& Players() noexcept { return players_; }
    // Copies the given collection into the own one.
    void SetPlayers(const TElPlayers& players) { players_.Assign(players); }

    // The first initialised player whose Extensions text holds `extension` (".MP3"), both upper-
    // cased; nullptr for "." or when none does. A player that fails to give its extensions is skipped.
    TElPlayer* FindPlayer(std::string_view extension);

private:
    TElPlayers players_{this};
};

// Adds a player for each "*.esp" file of `folder` (a name with "/" at its end, code page 932), in
// the order the file system gives, loads its module and sets input mode imFile, output mode
// omMMSystem and output device -1 (the default device). An item that fails in any of this leaves
// the collection again and the next file is tried; nothing is reported. A module file, or a folder,
// that others than the owner may write to is not loaded (loading runs its code). Returns the
// players added.
int LoadDecoderModules(TElPlayerMan& manager, const std::string& folder);

}  // namespace sorvane::audio
