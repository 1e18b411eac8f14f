// Keeps the site's files for play with no network (service-worker.js), where the page came from
// a web host; a page opened from disk, or the one self-contained file, needs none and has none.
'use strict';

if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
  navigator.serviceWorker.register('service-worker.js').catch((error) => {
    console.log(`gobix: no offline copy: ${error.message}`);
  });
}
