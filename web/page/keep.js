// What the page keeps on this device, in the browser's local storage, and nothing else: the best
// score reached here and whether the sound is muted. Where there is no storage (a private
// window, a page from disk that the browser refuses it) the page does without, silently.
const kRecord = 'gobix.record';
const kMuted = 'gobix.muted';

function storage() {
  try {
    return window.localStorage || null;
  } catch (_) {
    return null; // refused outright
  }
}

function read(key) {
  try {
    return storage()?.getItem(key) ?? null;
  } catch (_) {
    return null;
  }
}

function write(key, value) {
  try {
    if (value === null) storage()?.removeItem(key);
    else storage()?.setItem(key, value);
  } catch (_) {
    // full, or refused: the page goes on without
  }
}

// The best score of this device; 0 when none is kept or what is kept is not a score.
export function keptRecord() {
  const text = read(kRecord);
  return text !== null && /^[0-9]{1,15}$/.test(text) ? Number(text) : 0;
}

export function keepRecord(score) {
  write(kRecord, score > 0 ? String(score) : null);
}

export function keptMuted() {
  return read(kMuted) === '1';
}

export function keepMuted(muted) {
  write(kMuted, muted ? '1' : null);
}
