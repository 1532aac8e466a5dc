#pragma once
// The one way a failure reaches the user: what failed on which object, and why, in Japanese
// (code page 932). The reasons are one table of the system's error numbers that file and process
// work meets, each in one short sentence, plus the few reasons that have no number (a link where
// a folder belongs, a file over a bound). The system's and the libraries' English is kept apart
// for the trace (failureDetail); it never reaches the screen.
//
// A message reads as a headline that names the object, then the reason on a line of its own:
//   ファイル「/home/u/memo.zust」を保存できません。
//   ディスクの空き領域が不足しています。

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/errors.h"

namespace sorvane::platform {

// The reason for `error` (an errno value); an unknown number is named with it.
std::string errorReason(int error);

// Reasons without an error number.
std::string tooLargeReason(std::uint64_t maxBytes);  // "ファイルが大きすぎます（上限 N バイト）。"
// "ファイルが大きすぎます（S バイト、上限 N バイト）。"
std::string tooLargeReason(std::uint64_t size, std::uint64_t maxBytes);
std::string notTextReason();                           // a NUL byte where text belongs
std::string extensionReason(std::string_view wanted);  // "拡張子が .INI ではありません。"
std::string symbolicLinkReason();                      // a link stands where a real folder belongs
std::string notPrivateReason();                        // a work folder that others may use
std::string invalidNameReason();                       // a name with a delimiter, "." or ".."
std::string emptyFileReason();                         // "ファイルが空です。"
std::string danglingLinkReason();                      // a link whose target is missing
std::string noPagesReason();                           // a list or folder with nothing to show
// Pictures: an extension no picture reader takes ("画像として扱えない拡張子です（.txt）。"), data
// the reader cannot decode, a picture larger than the decoding may make.
std::string pictureKindReason(std::string_view cp932Extension);
std::string pictureDataReason();
std::string pictureTooLargeReason(int megabytes);

// What failed, on what kind of object.
enum class Failure {
    OpenFile,      // ファイル「x」を開けません。
    ReadFile,      // ファイル「x」を読めません。
    SaveFile,      // ファイル「x」を保存できません。
    CreateFile,    // ファイル「x」を作成できません。
    WriteFile,     // ファイル「x」に書き込めません。
    MoveFile,      // ファイル「x」を移動できません。
    CreateFolder,  // フォルダ「x」を作成できません。
    UseFolder,     // フォルダ「x」を使えません。
    ListFolder,    // フォルダ「x」の中を読めません。
    EnterFolder,   // フォルダ「x」で起動できません。 (the folder a program is started in)
    StartProgram,  // プログラム「x」を起動できません。
    ReadIni,       // 設定ファイル「x」を読めません。
    LoadPicture,   // 画像ファイル「x」を読み込めません。
    UseIni,        // 設定ファイル「x」を使えません。
    ShowList,      // リスト「x」を表示できません。
    ShowFolder,    // フォルダ「x」を表示できません。
};

// The reason for `error` met by `failure` on `cp932Object`, told as truly as the entry shows:
// the table's reason, but ENOENT on a symbolic link is a link whose target is missing, and ENOENT
// where a file or folder could not be made in a folder that exists is a place that takes nothing
// new (a file system of the kernel such as /proc). Used by every failureMessage and ioFailure
// given an error number.
std::string failureReason(Failure failure, std::string_view cp932Object, int error);

// Why `cp932Path` names no file that can be read, for a check that found none: nothing there, a
// link whose target is missing, a folder, a pipe or device, no permission. "" for a readable
// regular file.
std::string notAFileReason(std::string_view cp932Path);

// The first line: the object named with its path or name (code page 932).
std::string failureHeadline(Failure failure, std::string_view cp932Object);

// The headline and the reason on a line of its own.
std::string failureMessage(Failure failure, std::string_view cp932Object, std::string_view cp932Reason);
std::string failureMessage(Failure failure, std::string_view cp932Object, int error);

// The same failure in English with the system's words, UTF-8, for the trace
// ("Cannot save file "/home/u/memo.zust": No space left on device").
std::string failureDetail(Failure failure, std::string_view cp932Object, int error);
// The same with a library's own words for why (UTF-8, "Not a JPEG file: starts with 0x7e 0x58").
std::string failureDetail(Failure failure, std::string_view cp932Object, std::string_view utf8Words);

// The error a failure raises: message() the Japanese message, reason() its last line, what() the
// English detail. The second form gives a reason of its own in place of the table's for `error`.
IoError ioFailure(Failure failure, std::string_view cp932Object, int error);
IoError ioFailure(Failure failure, std::string_view cp932Object, int error, const std::string& cp932Reason);
SystemCallError systemCallFailure(Failure failure, std::string_view cp932Object, int error);

}  // namespace sorvane::platform
