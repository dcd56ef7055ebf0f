// Hands bytes to the browser as a file to save: the page's stored games, the
// studio's game and project.
(function () {
  'use strict';
  window.SnaphitDownload = function (bytes, name, type) {
    var a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([bytes], { type: type || 'application/octet-stream' }));
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    // Later, not at once: the browser may still be reading it.
    setTimeout(function () { URL.revokeObjectURL(a.href); }, 5000);
  };
})();
