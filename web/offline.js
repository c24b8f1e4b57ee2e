// The service worker keeps the page's files, so that the page opens without the network
// after its first visit. Browsers allow one on https:// and on this machine's own addresses.
if ('serviceWorker' in navigator) navigator.serviceWorker.register('service-worker.js');
