/*
 * Takes the run lock and keeps both it and the outcome of taking it in function statics, so that a
 * later call can log what the first one found. TakeInstallationTurn therefore has to come before
 * LogInstallationTurn, which would otherwise see the initial Ok.
 */
#include "app/flow/one_installation.h"

#include "app/log/log.h"
#include "record/one_run.h"
#include "runtime/frame/message_box.h"

namespace lumora {
namespace {

constexpr char kTitle[] = "VantorLumora 安装程序";
constexpr char kAlreadyRunningText[] =
    "安装程序已在运行！\r\n\r\n请等待正在进行的 VantorLumora 安装或卸载结束后再试。";

// Held until the process ends.
SingleRunLock& Lock() {
  static SingleRunLock lock;
  return lock;
}

Result& TakeResult() {
  static Result result = Result::Ok();
  return result;
}

}  // namespace

bool TakeInstallationTurn(bool silent) {
  TakeResult() = TakeRunLock(Lock());
  // The state decides, not the Result: a failed attempt also returns true and is logged later.
  if (Lock().state() != SingleRunLock::State::kHeldElsewhere) return true;
  // A silent run shows nothing, and changes nothing on the screen either.
  if (silent) return false;
  ShowOtherRun();
  ShowMessageBox(kAlreadyRunningText, MB_ICONINFORMATION, kTitle);
  return false;
}

void LogInstallationTurn() {
  if (!TakeResult()) {
    LogDetail("无法确认没有其他安装程序在运行，安装继续");
    LogCause(TakeResult());
  } else if (Lock().state() == SingleRunLock::State::kSquatted) {
    LogDetail("安装程序的互斥体名称已被其他程序占用，不能证明有其他安装程序在运行，安装继续");
  }
}

}  // namespace lumora
