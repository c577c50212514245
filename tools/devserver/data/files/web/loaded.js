window.loadedFromBase = 'yes';
