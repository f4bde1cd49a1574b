// PlaySoundBytes: one player per call, each with its own copy of the samples, its own
// wave-out device and its own thread, so sounds overlap. winmm is called by name.
#include <windows.h>
#include <mmsystem.h>

#include <cstring>
#include <memory>
#include <vector>

#include "runtime/frame/frame_internal.h"
#include "runtime/frame/packed_sound.h"
#include "runtime/frame/program_frame.h"
#include "runtime/values/system_function.h"
#include "runtime/values/win_handles.h"

namespace lumora {
namespace {

struct WaveOut {
  decltype(&::waveOutOpen) open;
  decltype(&::waveOutPrepareHeader) prepare;
  decltype(&::waveOutWrite) write;
  decltype(&::waveOutUnprepareHeader) unprepare;
  decltype(&::waveOutReset) reset;
  decltype(&::waveOutClose) close;
};

struct Player {
  ByteSet format;   // the "fmt " chunk, at least a WAVEFORMATEX
  ByteSet samples;  // the "data" chunk
  bool loop = false;
  WaveOut wave{};
  KernelHandle stop;  // set by the exit sequence
  KernelHandle done;  // wave-out callback event
  KernelHandle thread;
};

// Only the GUI thread touches the list; each player thread sees only its own player.
std::vector<std::unique_ptr<Player>>& Players() {
  static std::vector<std::unique_ptr<Player>> players;
  return players;
}

uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// RIFF/WAVE with a "fmt " chunk and a non-empty "data" chunk.
bool ParseWave(ByteSpan sound, ByteSet* format, ByteSet* samples) {
  if (sound.size <= 35 || std::memcmp(sound.data, "RIFF", 4) != 0 ||
      std::memcmp(sound.data + 8, "WAVE", 4) != 0)
    return false;
  uint64_t end = 8ull + ReadU32(sound.data + 4);
  if (end > sound.size) end = sound.size;
  bool have_format = false, have_data = false;
  for (uint64_t at = 12; at + 8 <= end;) {
    const uint8_t* chunk = sound.data + at;
    uint64_t size = ReadU32(chunk + 4);
    const uint64_t available = end - (at + 8);
    if (size > available) size = available;
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16 && !have_format) {
      format->assign(chunk + 8, chunk + 8 + size);
      if (format->size() < sizeof(WAVEFORMATEX)) format->resize(sizeof(WAVEFORMATEX), 0);  // cbSize 0
      have_format = true;
    } else if (std::memcmp(chunk, "data", 4) == 0 && size > 0 && !have_data) {
      samples->assign(chunk + 8, chunk + 8 + size);
      have_data = true;
    }
    at += 8 + size + (size & 1);  // chunks are padded to an even length
  }
  return have_format && have_data;
}

DWORD WINAPI PlayerThread(void* argument) {
  Player& player = *static_cast<Player*>(argument);
  const WaveOut& wave = player.wave;
  auto* format = reinterpret_cast<WAVEFORMATEX*>(player.format.data());
  HWAVEOUT out = nullptr;
  // No device (Wine on a display without audio, a machine without a sound card): silence.
  if (wave.open(&out, WAVE_MAPPER, format, reinterpret_cast<DWORD_PTR>(player.done.get()), 0,
                CALLBACK_EVENT) != MMSYSERR_NOERROR)
    return 0;
  WAVEHDR header = {};
  header.lpData = reinterpret_cast<LPSTR>(player.samples.data());
  header.dwBufferLength = static_cast<DWORD>(player.samples.size());
  const DWORD bytes_per_second = format->nAvgBytesPerSec ? format->nAvgBytesPerSec : 1;
  // A device that never reports the end must not keep the thread for ever.
  const ULONGLONG longest = 1000ull * header.dwBufferLength / bytes_per_second + 5000;
  if (wave.prepare(out, &header, sizeof header) == MMSYSERR_NOERROR) {
    bool stopped = false;
    while (!stopped) {
      if (wave.write(out, &header, sizeof header) != MMSYSERR_NOERROR) break;
      const ULONGLONG started = GetTickCount64();
      HANDLE events[2] = {player.stop.get(), player.done.get()};
      // The driver sets WHDR_DONE from its own thread.
      while (!(reinterpret_cast<volatile DWORD&>(header.dwFlags) & WHDR_DONE)) {
        const DWORD woke = WaitForMultipleObjects(2, events, FALSE, 250);
        if (woke == WAIT_OBJECT_0 || GetTickCount64() - started > longest) {
          stopped = true;
          break;
        }
      }
      if (!player.loop) break;
    }
    wave.reset(out);  // returns the header if it is still playing
    wave.unprepare(out, &header, sizeof header);
  }
  wave.close(out);
  return 0;
}

// Players whose thread has ended are freed when the next sound starts.
void FreeFinishedPlayers() {
  auto& players = Players();
  for (size_t i = 0; i < players.size();) {
    if (WaitForSingleObject(players[i]->thread.get(), 0) == WAIT_OBJECT_0) {
      players.erase(players.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

}  // namespace

bool PlaySoundBytes(ByteSpan sound, bool loop) {
  FreeFinishedPlayers();
  auto player = std::make_unique<Player>();
  ByteSet unpacked;  // the built-in sounds are stored packed
  if (IsPackedSound(sound)) {
    if (!UnpackSound(sound, &unpacked)) return false;
    sound = unpacked;
  }
  if (!ParseWave(sound, &player->format, &player->samples)) return false;
  player->loop = loop;
  // Looked up here, on the GUI thread: a missing function is the fatal error there.
  player->wave = {SYSTEM_FUNCTION("winmm.dll", waveOutOpen),
                  SYSTEM_FUNCTION("winmm.dll", waveOutPrepareHeader),
                  SYSTEM_FUNCTION("winmm.dll", waveOutWrite),
                  SYSTEM_FUNCTION("winmm.dll", waveOutUnprepareHeader),
                  SYSTEM_FUNCTION("winmm.dll", waveOutReset),
                  SYSTEM_FUNCTION("winmm.dll", waveOutClose)};
  player->stop.reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  player->done.reset(CreateEventA(nullptr, FALSE, FALSE, nullptr));
  if (!player->stop || !player->done) return false;
  player->thread.reset(CreateThread(nullptr, 0, PlayerThread, player.get(), 0, nullptr));
  if (!player->thread) return false;
  Players().push_back(std::move(player));
  return true;
}

void StopAllSounds() {
  auto& players = Players();
  for (auto& player : players) SetEvent(player->stop.get());
  for (auto& player : players) {
    // Bounded: a wedged audio driver must not keep the process from ending. A player
    // whose thread still runs is left alone rather than freed under it.
    if (WaitForSingleObject(player->thread.get(), 5000) != WAIT_OBJECT_0) (void)player.release();
  }
  players.clear();
}

}  // namespace lumora
