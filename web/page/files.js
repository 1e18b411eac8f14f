// The files of the site: beside the page, or inside it when it is the one self-contained file.
import { say } from './shared.js';

const embedded = window.GOBIX_FILES || null;
export const kLargestFile = 9 << 20; // as the desktop, no sound file above 9 MiB is read
// A host that never finishes sending a file must not hold the page: past this it does without.
const kLoadTimeout = 8000;

function fromBase64(text) {
  const raw = atob(text);
  const bytes = new Uint8Array(raw.length);
  for (let i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
  return bytes;
}

// The bytes of a file of the site, at most `largest`; otherwise null, and `failed` is told why.
// With `cut`, a longer file gives its first `largest` bytes instead.
export async function load(path, largest, failed = (why) => say(`gobix: cannot load ${path}: ${why}`),
  { cut = false } = {}) {
  if (embedded && Object.prototype.hasOwnProperty.call(embedded, path)) {
    return fromBase64(embedded[path]);
  }
  try {
    const response = await fetch(path, {
      credentials: 'omit', redirect: 'error', signal: AbortSignal.timeout(kLoadTimeout),
    });
    if (!response.ok) throw new Error(`status ${response.status}`);
    const reader = response.body.getReader();
    const parts = [];
    let size = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      if (size + value.length > largest) {
        reader.cancel();
        if (!cut) throw new Error(`larger than ${largest} bytes`);
        parts.push(value.subarray(0, largest - size));
        size = largest;
        break;
      }
      size += value.length;
      parts.push(value);
    }
    const bytes = new Uint8Array(size);
    let at = 0;
    for (const part of parts) {
      bytes.set(part, at);
      at += part.length;
    }
    return bytes;
  } catch (error) {
    failed(error.message);
    return null;
  }
}
