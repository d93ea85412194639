// caches
