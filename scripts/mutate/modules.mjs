// The page tests that cover each module of web/page/, the narrowest that still look at what the
// module does: files of tests/web/, and a name pattern for node's test runner (or none for all
// of a file's tests).
export const modules = {
  'keep.js': {
    files: ['window-controls.test.mjs'],
    pattern: 'lasts through a reload|refuses storage|not a whole number|kept on this device',
  },
  'hints.js': { files: ['layout.test.mjs', 'window-controls.test.mjs'], pattern: 'hint|line|record' },
  'wakes.js': { files: ['controls.test.mjs'], pattern: 'hidden|froze|the box is closed' },
  'files.js': { files: ['share.test.mjs', 'audio.test.mjs'], pattern: null },
  'sound.js': { files: ['audio.test.mjs', 'window-controls.test.mjs'], pattern: null },
  'share.js': { files: ['share.test.mjs', 'replay.test.mjs'], pattern: null },
  'layout.js': { files: ['layout.test.mjs', 'screens.test.mjs'], pattern: null },
  'input.js': { files: ['controls.test.mjs', 'window-controls.test.mjs'], pattern: null },
  'controls.js': { files: ['window-controls.test.mjs', 'controls.test.mjs'], pattern: null },
  'gobix.js': { files: ['screens.test.mjs', 'controls.test.mjs'], pattern: null },
  'arrows.js': { files: ['controls.test.mjs'], pattern: null },
  'shared.js': { files: ['screens.test.mjs'], pattern: null },
  'offline.js': { files: ['offline.test.mjs'], pattern: null },
  'fame.js': { files: ['fame.test.mjs'], pattern: null },
};
