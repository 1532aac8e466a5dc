/*
 * Wraps decoder modules loaded as shared libraries. Each TElPlayer loads one module, binds its
 * entry points, and passes stored settings through setters the module must accept. It then drives
 * open, stream setup, play, pause, resume and close. Module failures come back as a low-byte error
 * code and are raised as TElSException, while FailureReason and NoDecoderReason turn codes into
 * sentences for the user. The module calls back through static trampolines that get the player as
 * user data, catch every exception and answer 1 or 0. TElPlayers owns the players by unique
 * pointer so their addresses stay fixed, and LoadDecoderModules fills it from a folder of "*.esp"
 * files.
 */
#include "programs/launcher-parts/audio/el_sounds.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/zu_parts.h"
#include "platform/core/cp932.h"
#include "platform/core/library_text.h"
#include "platform/core/pascal.h"
#include "platform/fs/error_reason.h"
#include "platform/fs/fileinfo.h"
#include "platform/fs/listing.h"

namespace sorvane::audio {

namespace {

// Indexed by decoder error code, 0 to 11; MessageOf falls back to a numbered text outside this
// range, and kReasons keeps the same order for the user's sentences.
constexpr std::array<const char*, 12> kErrorTexts = {
    "No error",
    "Requested operation is not implemented in the decoder",
    "Incorrect decoder mode",
    "Internal decoder error",
    "Invalid object handle passed to decoder",
    "Input stream failure",
    "Output device failure",
    "Not enough memory to perform an operation",
    "Decoder failed to allocate resources",
    "One of callback functions needed to perform an operation not defined",
    "Failed to load or initialize decoder module",
    "Module not initialized",
};

// The same codes for the user.
constexpr std::array<const char*, 12> kReasons = {
    "エラーはありません。",
    "この操作にデコーダが対応していません。",
    "デコーダの状態が正しくありません。",
    "デコーダの内部でエラーが起きました。",
    "デコーダに渡した値が正しくありません。",
    "音声ファイルとして読めません。",
    "音声を出力できる装置がありません。",
    "メモリが足りません。",
    "デコーダが必要な資源を確保できませんでした。",
    "デコーダに必要な受け渡し先が設定されていません。",
    "デコーダモジュールを読み込めませんでした。",
    "デコーダモジュールが初期化されていません。",
};

// Codes the player raises itself rather than reads from the module: a failed library load or
// symbol bind, and a missing or failed module initialisation, which Module() also raises.
constexpr int kLoadFailed = ES_ERR_LOAD;
constexpr int kNotInitialized = ES_ERR_NOT_INITIALIZED;

// Returned by ModuleName and About when no module is loaded, instead of raising.
constexpr const char* kNoModuleText = "(Module not initialized)";

// The module's boolean convention as used here: 1 for true, 0 for false.
int32_t flag(bool value) {
    return value ? 1 : 0;
}

}  // namespace

std::string FailureReason(int code, const std::string& inputName) {
    if (code == ES_ERR_INPUT && !inputName.empty()) {
        // A file that cannot be opened says why; one that can was not one the module could read.
        const int fd = ::open(platform::toUtf8(inputName).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        // O_NONBLOCK keeps the open from waiting on a FIFO with no writer; a failed open gives the
        // system reason from errno, while a file that opens falls through to the decoder sentence.
        if (fd < 0) return platform::errorReason(errno);
        ::close(fd);
    }
    // Codes 0 to 11 get their table sentence; any other code, e.g. 42, gets the general sentence
    // with the number appended.
    if (code >= 0 && code < static_cast<int>(kReasons.size()))
        return platform::ansi(kReasons[static_cast<std::size_t>(code)]);
    return platform::ansi("デコーダのエラーです (コード ") + std::to_string(code) + ")";
}

std::string NoDecoderReason(std::string_view extension, const std::string& folder) {
    // Drops one leading dot, so ".MP3" shows as "MP3"; an empty extension, or one without a
    // leading dot, is kept as it is.
    std::string kind(extension.substr(extension.empty() || extension.front() != '.' ? 0 : 1));
    return platform::ansi("フォルダ「") + folder + platform::ansi("」に、") + kind +
           platform::ansi(" ファイルを再生できるデコーダモジュール（.esp）がありません。");
}

// --- TElSException -------------------------------------------------------------------------------

std::string TElSException::MessageOf(int code) {
    // Example: code 5 gives "Input stream failure", while code 12 gives "Decoder error 12" and -1
    // gives "Decoder error -1".
    if (code >= 0 && code < static_cast<int>(kErrorTexts.size()))
        return kErrorTexts[static_cast<std::size_t>(code)];
    return "Decoder error " + std::to_string(code);
}

// The message is built from the same code that is stored, so ErrorCode and the text agree.
TElSException::TElSException(int code) : ComponentError(MessageOf(code)), code_(code) {}

// --- TElPlayer: life and properties ---------------------------------------------------------------

TElPlayer::TElPlayer(TElPlayers* collection) : collection_(collection) {}

TElPlayer::~TElPlayer() {
    // After a failed load, either flag may be set without the other, so either one triggers the
    // full unload.
    if (initialized_ || library_.isLoaded()) UnloadModule();
}

// Copies settings and handlers only; the target's module, handle, error and pause state stay as
// they were.
void TElPlayer::Assign(const TElPlayer& source) {
    inputMode_ = source.inputMode_;
    inputName_ = source.inputName_;
    outputMode_ = source.outputMode_;
    outputName_ = source.outputName_;
    pathToDll_ = source.pathToDll_;
    startPos_ = source.startPos_;
    endPos_ = source.endPos_;
    priority_ = source.priority_;
    buffersCount_ = source.buffersCount_;
    bufferSize_ = source.bufferSize_;
    outputDevNum_ = source.outputDevNum_;
    useEqualizer_ = source.useEqualizer_;
    OnOutputInit = source.OnOutputInit;
    OnOutputDone = source.OnOutputDone;
    OnOutput = source.OnOutput;
    OnInputOpen = source.OnInputOpen;
    OnInputClose = source.OnInputClose;
    OnInputGetSize = source.OnInputGetSize;
    OnInputSeek = source.OnInputSeek;
    OnInputRead = source.OnInputRead;
}

int TElPlayer::Index() const {
    // A linear lookup in the owning collection; -1 for an item that has no collection.
    return collection_ != nullptr ? collection_->IndexOf(*this) : -1;
}

// Each setter passes the value to an initialised module first and stores it only when the module
// took it.
void TElPlayer::SetInputMode(TElSInputMode value) {
    // CheckSetter throws on refusal, so the stored value changes only after the module accepted
    // it.
    if (initialized_) CheckSetter(entries_.ESSetInputMode(handle_, static_cast<int32_t>(value)));
    inputMode_ = value;
}

void TElPlayer::SetInputName(const std::string& value) {
    if (initialized_) CheckSetter(entries_.ESSetInputName(handle_, platform::toUtf8(value).c_str()));
    inputName_ = value;
}

void TElPlayer::SetOutputMode(TElSOutputMode value) {
    if (initialized_) CheckSetter(entries_.ESSetOutputMode(handle_, static_cast<int32_t>(value)));
    outputMode_ = value;
}

void TElPlayer::SetOutputName(const std::string& value) {
    if (initialized_) CheckSetter(entries_.ESSetOutputName(handle_, platform::toUtf8(value).c_str()));
    outputName_ = value;
}

void TElPlayer::SetStartPos(int value) {
    // The module takes start and end as one pair, so each setter sends the new value with the
    // other stored bound: SetEndPos(5000) with startPos_ 1000 sends (1000, 5000).
    if (initialized_) CheckSetter(entries_.ESSetLimits(handle_, value, endPos_));
    startPos_ = value;
}

void TElPlayer::SetEndPos(int value) {
    if (initialized_) CheckSetter(entries_.ESSetLimits(handle_, startPos_, value));
    endPos_ = value;
}

void TElPlayer::SetPriority(int value) {
    if (initialized_) CheckSetter(entries_.ESSetPriority(handle_, value));
    priority_ = value;
}

void TElPlayer::SetBuffersCount(int value) {
    // Buffers likewise go as a count-and-size pair: SetBuffersCount(4) with the default 16384
    // sends (4, 16384).
    if (initialized_) CheckSetter(entries_.ESSetBuffers(handle_, value, bufferSize_));
    buffersCount_ = value;
}

void TElPlayer::SetBufferSize(int value) {
    if (initialized_) CheckSetter(entries_.ESSetBuffers(handle_, buffersCount_, value));
    bufferSize_ = value;
}

void TElPlayer::SetOutputDevNum(int value) {
    if (initialized_) CheckSetter(entries_.ESSetDevNum(handle_, value));
    outputDevNum_ = value;
}

// With a module the value is stored once the module has taken it; a module without an equaliser
// leaves the value as it was.
void TElPlayer::SetUseEqualizer(bool value) {
    if (!initialized_) {
        useEqualizer_ = value;
        return;
    }
    // With a module that reports no equaliser this returns quietly, and useEqualizer_ may then
    // differ from what was asked.
    if (!HasEQ()) return;
    CheckSetter(entries_.ESUseEQ(handle_, flag(value)));
    useEqualizer_ = value;
}

void TElPlayer::SetInitialized(bool value) {
    // Asking for the current state does nothing; LoadModule may throw, leaving initialized_ false.
    if (value == initialized_) return;
    if (value) {
        LoadModule();
    } else {
        UnloadModule();
    }
}

std::string TElPlayer::ModuleName() {
    if (!initialized_) return kNoModuleText;
    bool ok = false;
    // ReadText reports failure through ok rather than by throwing, so a module that cannot give
    // its name yields a fixed placeholder.
    std::string text = ReadText(entries_.ESGetName, ok);
    return ok ? text : "Unknown module";
}

std::string TElPlayer::About() {
    if (!initialized_) return kNoModuleText;
    bool ok = false;
    std::string text = ReadText(entries_.ESGetAbout, ok);
    return ok ? text : "Unknown module ... ";
}

int TElPlayer::Version() {
    // -1 marks no module; with one, the module's answer is returned unchecked.
    return initialized_ ? entries_.ESGetVersion() : -1;
}

std::string TElPlayer::Extensions() {
    if (!initialized_) return {};
    bool ok = false;
    std::string text = ReadText(entries_.ESGetExts, ok);
    return ok ? text : std::string();
}

// --- TElPlayer: module -----------------------------------------------------------------------------

void TElPlayer::LoadModule() {
    // Any previous module is de-initialised and its library released before the new path is tried.
    if (initialized_ || library_.isLoaded()) UnloadModule();

    if (!library_.load(platform::toUtf8(pathToDll_))) {
        Trace("LoadModule:" + platform::libraryText(library_.error()));
        throw TElSException(kLoadFailed);
    }
    EntryPoints bound;
    // complete stops further lookups after the first missing symbol, so only that failure is
    // traced; every entry point in ES_ENTRY_POINTS must resolve, or the library is released.
    bool complete = true;
#define ES_BIND(name, result, params)                                       \
    if (complete) {                                                         \
        bound.name = reinterpret_cast<name##Fn>(library_.symbol(#name));    \
        if (bound.name == nullptr) {                                        \
            Trace("LoadModule:" + platform::libraryText(library_.error())); \
            complete = false;                                               \
        }                                                                   \
    }
    ES_ENTRY_POINTS(ES_BIND)
#undef ES_BIND
    if (!complete) {
        library_.unload();
        throw TElSException(kLoadFailed);
    }

    // A zero handle means the module refused to start; entries_ and handle_ are assigned only
    // after this check.
    const intptr_t handle = bound.ESInitModule();
    if (handle == 0) {
        library_.unload();
        throw TElSException(kNotInitialized);
    }
    entries_ = bound;
    handle_ = handle;
    // Both callback sets get `this` as user data, which the static trampolines cast back; the
    // player's address must therefore stay valid while the module is loaded.
    entries_.ESSetOutCB(handle_, &TElPlayer::OutputProc, &TElPlayer::OutputActionProc, this);
    entries_.ESSetInCB(handle_, &TElPlayer::InputOpenProc, &TElPlayer::InputCloseProc,
                       &TElPlayer::InputGetSizeProc, &TElPlayer::InputSeekProc, &TElPlayer::InputReadProc,
                       this);
    // Set last, so setters and operations see a module only once the handle and callbacks are in
    // place.
    initialized_ = true;
}

void TElPlayer::UnloadModule() {
    // De-init runs before the library is released, and entries_ is cleared afterwards, so a second
    // call finds a null ESDeInitModule and a zero handle and only resets the flags.
    if (handle_ != 0 && entries_.ESDeInitModule != nullptr) entries_.ESDeInitModule(handle_);
    handle_ = 0;
    // The module's de-init has joined its threads: only now may its code go.
    library_.unload();
    entries_ = EntryPoints{};
    initialized_ = false;
    paused_ = false;
}

const TElPlayer::EntryPoints& TElPlayer::Module() const {
    if (!initialized_) throw TElSException(kNotInitialized);
    return entries_;
}

int TElPlayer::FetchError() {
    // Only the low byte is kept, e.g. 0x0105 becomes 5; the value is also stored for LastError.
    lastError_ = entries_.ESLastError(handle_) & 0xFF;
    return lastError_;
}

void TElPlayer::CheckSetter(int32_t result) {
    // Any refusal raises, even when the module reports code 0, which gives a "No error" exception.
    if (!es_true(result)) throw TElSException(FetchError());
}

void TElPlayer::CheckCall(bool succeeded) {
    if (succeeded) return;
    const int code = FetchError();
    // Unlike CheckSetter, a failed call whose code is 0 passes silently.
    if (code > 0) throw TElSException(code);
}

std::string TElPlayer::ReadText(int32_t (*call)(char*, int32_t*), bool& ok) {
    ok = false;
    int32_t size = 0;
    // The first call asks only for the length; a failed call or a length outside 0 to 1 MiB
    // returns empty with ok false.
    if (!es_true(call(nullptr, &size)) || size < 0 || size > (1 << 20)) return {};
    // Example: a reported size 5 allocates 6 bytes and passes 6 as the capacity; the last byte is
    // forced to NUL and the result is cut at the first NUL.
    std::string buffer(static_cast<std::size_t>(size) + 1, '\0');
    size += 1;
    if (!es_true(call(buffer.data(), &size))) return {};
    buffer.back() = '\0';
    ok = true;
    return std::string(buffer.c_str());
}

void TElPlayer::Trace(const std::string& text) const {
    // Text goes to the shared tracker only when one exists; otherwise it is dropped.
    if (lib::ap00Cmn.objParts != nullptr) lib::ap00Cmn.objParts->Track(text);
}

// --- TElPlayer: operations ---------------------------------------------------------------------

void TElPlayer::Open() {
    // Module() raises before anything is sent; the setters then resend the stored input and output
    // settings, including those set before loading.
    Module();
    SetInputMode(inputMode_);
    SetInputName(inputName_);
    SetOutputMode(outputMode_);
    SetOutputName(outputName_);
    try {
        // A refused priority is swallowed, while a refused mode or name still aborts Open.
        SetPriority(priority_);
    } catch (const TElSException&) {
        // a module that refuses the priority still plays
    }
    CheckCall(es_true(entries_.ESOpen(handle_)));
}

void TElPlayer::InitStream() {
    Module();
    // The stored device is sent just before stream initialisation.
    SetOutputDevNum(outputDevNum_);
    CheckCall(es_true(entries_.ESInitStream(handle_)));
}

void TElPlayer::Play() {
    Module();
    // Start and end bounds are resent before every play.
    SetStartPos(startPos_);
    SetEndPos(endPos_);
    // No message window here: the module gets 0 for it.
    entries_.ESSetWindow(handle_, 0);
    // The output callback is switched on only when all three output handlers are set.
    entries_.ESUseOutCB(handle_, flag(OnOutput && OnOutputInit && OnOutputDone));
    CheckCall(es_true(entries_.ESPlay(handle_)));

    bool canSet = false;
    // A failed volume query raises through CheckCall when the module has an error code; a module
    // that cannot set volume just plays on.
    if (!CanSetVolume(canSet)) {
        CheckCall(false);
    } else if (canSet) {
        GetVolume();
        // The two 16-bit halves read by GetVolume are written back exchanged: 0x12345678 reads as
        // low 0x5678 and high 0x1234, and is sent as 0x56781234.
        const uint32_t swapped = (static_cast<uint32_t>(volumeLow_) << 16) | volumeHigh_;
        entries_.ESSetVolume(handle_, swapped);
    }
}

void TElPlayer::Pause() {
    Module();
    const bool ok = es_true(entries_.ESPause(handle_));
    // paused_ changes only on success; on failure it keeps its value and CheckCall may raise.
    if (ok) paused_ = true;
    CheckCall(ok);
}

void TElPlayer::Resume() {
    Module();
    const bool ok = es_true(entries_.ESResume(handle_));
    if (ok) paused_ = false;
    CheckCall(ok);
}

void TElPlayer::Close() {
    Module();
    const bool ok = es_true(entries_.ESClose(handle_));
    if (ok) paused_ = false;
    CheckCall(ok);
}

int TElPlayer::GetPos() {
    const int32_t result = Module().ESGetPos(handle_);
    // -1 is the failure value; with error code 0 CheckCall does not raise and -1 reaches the
    // caller.
    CheckCall(result != -1);
    return result;
}

int TElPlayer::GetSize() {
    const int32_t result = Module().ESGetSize(handle_);
    CheckCall(result != -1);
    return result;
}

int TElPlayer::ModuleError() {
    // Read directly rather than through FetchError, so LastError keeps its value and nothing is
    // raised.
    return initialized_ ? (entries_.ESLastError(handle_) & 0xFF) : 0;
}

int TElPlayer::GetPlayerMode() {
    return Module().ESGetPlayerMode(handle_);
}

int TElPlayer::GetVolume() {
    uint32_t volume = 0;
    // On success the low half goes to volumeLow_, the high half to volumeHigh_, and the low half
    // is returned.
    if (es_true(Module().ESGetVolume(handle_, &volume))) {
        volumeLow_ = static_cast<uint16_t>(volume & 0xFFFF);
        volumeHigh_ = static_cast<uint16_t>(volume >> 16);
        return volumeLow_;
    }
    // A failed read raises only for omMMSystem output; other output modes answer 0.
    if (outputMode_ == TElSOutputMode::omMMSystem) throw TElSException(FetchError());
    return 0;
}

bool TElPlayer::CanSetVolume(bool& canSet) {
    uint8_t answer = 0;
    const bool ok = es_true(Module().ESCanSetVolume(handle_, &answer));
    // answer starts at 0, so canSet is false if the module leaves it unset; the return value is
    // the call's own success.
    canSet = answer != 0;
    return ok;
}

bool TElPlayer::HasEQ() {
    uint8_t answer = 0;
    // The call's result is ignored: answer stays 0 unless the module writes it, so a failure reads
    // as no equaliser.
    Module().ESHasEQ(handle_, &answer);
    return answer != 0;
}

// --- TElPlayer: callbacks --------------------------------------------------------------------------

void TElPlayer::DoOutputInit(bool& success) {
    if (OnOutputInit) {
        OnOutputInit(*this, success);
    } else {
        // Without a handler the output side answers false to the module.
        success = false;
    }
}

void TElPlayer::DoOutputDone(bool& success) {
    if (OnOutputDone) {
        OnOutputDone(*this, success);
    } else {
        success = false;
    }
}

void TElPlayer::DoOutput(void* sampleData, int sBits, int channels, int sampleRate, int size, bool& success) {
    if (OnOutput) {
        OnOutput(*this, sampleData, sBits, channels, sampleRate, size, success);
    } else {
        success = false;
    }
}

void TElPlayer::DoInputOpen(intptr_t& userData, bool& canSetPos, bool& success) {
    // Without a handler success keeps the trampoline's starting value, false, so the open is
    // refused.
    if (OnInputOpen) OnInputOpen(*this, userData, canSetPos, success);
}

void TElPlayer::DoInputClose(intptr_t userData, bool& success) {
    if (OnInputClose) {
        OnInputClose(*this, userData, success);
    } else {
        success = false;
    }
}

void TElPlayer::DoInputGetSize(intptr_t userData, int& size, bool& success) {
    // As with open, seek and read: without a handler success stays false and the value goes back
    // unchanged.
    if (OnInputGetSize) OnInputGetSize(*this, userData, size, success);
}

void TElPlayer::DoInputSeek(intptr_t userData, int& newPos, int seekMode, bool& success) {
    if (OnInputSeek) OnInputSeek(*this, userData, newPos, seekMode, success);
}

void TElPlayer::DoInputRead(intptr_t userData, void* buffer, int bytesToRead, int& bytesRead, bool& success) {
    if (OnInputRead) OnInputRead(*this, userData, buffer, bytesToRead, bytesRead, success);
}

// The trampolines: no exception may leave into the module; a handler that throws answers false.
int32_t TElPlayer::OutputProc(void* sampleData, int32_t bits, int32_t channels, int32_t rate, int32_t size,
                              void* user) {
    // Starts true, so a handler that leaves success alone answers 1.
    bool success = true;
    try {
        static_cast<TElPlayer*>(user)->DoOutput(sampleData, bits, channels, rate, size, success);
    } catch (...) {
        success = false;
    }
    return flag(success);
}

int32_t TElPlayer::OutputActionProc(int32_t starting, void* user) {
    bool success = true;
    try {
        auto* player = static_cast<TElPlayer*>(user);
        // Only the low byte of starting is tested: nonzero means output starts, zero that it is
        // done.
        if ((starting & 0xFF) != 0) {
            player->DoOutputInit(success);
        } else {
            player->DoOutputDone(success);
        }
    } catch (...) {
        success = false;
    }
    return flag(success);
}

int32_t TElPlayer::InputOpenProc(void* user, intptr_t* streamData, uint8_t* canSeek) {
    bool success = false;
    try {
        // Null out-pointers are tolerated: the handler gets 0 and false, and nothing is written
        // back.
        intptr_t data = streamData != nullptr ? *streamData : 0;
        bool seekable = canSeek != nullptr && *canSeek != 0;
        static_cast<TElPlayer*>(user)->DoInputOpen(data, seekable, success);
        if (streamData != nullptr) *streamData = data;
        if (canSeek != nullptr) *canSeek = seekable ? 1 : 0;
    } catch (...) {
        success = false;
    }
    return flag(success);
}

int32_t TElPlayer::InputCloseProc(void* user, intptr_t streamData) {
    bool success = true;
    try {
        static_cast<TElPlayer*>(user)->DoInputClose(streamData, success);
    } catch (...) {
        success = false;
    }
    return flag(success);
}

int32_t TElPlayer::InputGetSizeProc(void* user, intptr_t streamData, int32_t* size) {
    bool success = false;
    try {
        // The module's value goes in, and the handler's value is written back even when success is
        // false.
        int value = size != nullptr ? *size : 0;
        static_cast<TElPlayer*>(user)->DoInputGetSize(streamData, value, success);
        if (size != nullptr) *size = value;
    } catch (...) {
        success = false;
    }
    return flag(success);
}

int32_t TElPlayer::InputSeekProc(void* user, intptr_t streamData, int32_t* newPos, int32_t seekMode) {
    bool success = false;
    try {
        int value = newPos != nullptr ? *newPos : 0;
        static_cast<TElPlayer*>(user)->DoInputSeek(streamData, value, seekMode, success);
        if (newPos != nullptr) *newPos = value;
    } catch (...) {
        success = false;
    }
    return flag(success);
}

int32_t TElPlayer::InputReadProc(void* user, intptr_t streamData, void* buffer, int32_t bytesToRead,
                                 int32_t* bytesRead) {
    bool success = false;
    try {
        int value = bytesRead != nullptr ? *bytesRead : 0;
        static_cast<TElPlayer*>(user)->DoInputRead(streamData, buffer, bytesToRead, value, success);
        if (bytesRead != nullptr) *bytesRead = value;
    } catch (...) {
        success = false;
    }
    return flag(success);
}

// --- TElPlayers ----------------------------------------------------------------------------------

TElPlayer& TElPlayers::Add() {
    // Heap-allocated, so an item's address survives vector growth.
    items_.push_back(std::make_unique<TElPlayer>(this));
    return *items_.back();
}

TElPlayer& TElPlayers::Items(int index) const {
    // Delete calls this only to raise ListError for a bad index.
    if (index < 0 || index >= Count()) {
        throw platform::ListError("List index out of bounds (" + std::to_string(index) + ")");
    }
    return *items_[static_cast<std::size_t>(index)];
}

int TElPlayers::IndexOf(const TElPlayer& item) const noexcept {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].get() == &item) return static_cast<int>(i);
    }
    return -1;
}

void TElPlayers::Delete(int index) {
    Items(index);
    std::unique_ptr<TElPlayer> item = std::move(items_[static_cast<std::size_t>(index)]);
    items_.erase(items_.begin() + index);
    // The item leaves the vector before its destructor unloads the module.
    item.reset();
}

void TElPlayers::Clear() {
    // Deleting from the end avoids shifting the remaining items.
    while (!items_.empty())
        Delete(Count() - 1);
}

void TElPlayers::Assign(const TElPlayers& source) {
    // Without this return, Clear would destroy the very items about to be copied.
    if (&source == this) return;
    Clear();
    // Each copy is a fresh item with settings and handlers only; no module is loaded for it.
    for (const auto& item : source.items_)
        Add().Assign(*item);
}

// --- TElPlayerMan --------------------------------------------------------------------------------

TElPlayer* TElPlayerMan::FindPlayer(std::string_view extension) {
    // "." alone returns nullptr before any search.
    if (extension == ".") return nullptr;
    const std::string wanted = platform::UpperCase(extension);
    for (int i = 0; i < players_.Count(); ++i) {
        TElPlayer& player = players_.Items(i);
        if (!player.Initialized()) continue;
        try {
            // A substring match on upper-cased texts, so ".mp" matches a module listing ".MP3".
            if (platform::findChars(platform::UpperCase(player.Extensions()), wanted) != std::string::npos) {
                return &player;
            }
        } catch (const std::exception&) {
            // a player that cannot tell its extensions is passed over
        }
    }
    return nullptr;
}

int LoadDecoderModules(TElPlayerMan& manager, const std::string& folder) {
    std::vector<platform::DirEntry> entries;
    try {
        // An unreadable folder counts as no modules loaded.
        entries = platform::listFolder(folder);
    } catch (const platform::RuntimeError&) {
        return 0;
    }
    // Loading runs a module's own code: nothing that others than its owner could have written.
    const auto folderInfo = platform::fileInfo(folder);
    // A folder that cannot be inspected, or that others may write to, loads nothing.
    if (!folderInfo || (folderInfo->mode & S_IWOTH) != 0) return 0;
    int added = 0;
    TElPlayers& players = manager.Players();
    for (const platform::DirEntry& entry : entries) {
        if (!platform::matchesPattern(entry.name, "*.esp")) continue;
        // folder must end in "/", since the path is a plain concatenation.
        const std::string path = folder + entry.name;
        // Only regular files: opening a FIFO to load it would block.
        const auto info = platform::fileInfo(path);
        if (!info || info->type != platform::EntryType::File) continue;
        if ((info->mode & S_IWOTH) != 0) {
            if (lib::ap00Cmn.objParts != nullptr)
                lib::ap00Cmn.objParts->Track("LoadDecoderModules:writable by others[" + path + "]");
            continue;
        }
        // Added before loading, so Delete can remove it by index if any step below throws.
        TElPlayer& player = players.Add();
        try {
            player.SetPathToDLL(path);
            player.LoadModule();
            player.SetInputMode(TElSInputMode::imFile);
            player.SetOutputMode(TElSOutputMode::omMMSystem);
            // Each setter goes to the freshly loaded module; any refusal throws and removes the
            // player.
            player.SetOutputDevNum(-1);
            ++added;
        } catch (const std::exception&) {
            // The new item is the last one, so Index finds it; its destructor unloads whatever was
            // loaded.
            players.Delete(player.Index());
        }
    }
    return added;
}

}  // namespace sorvane::audio
