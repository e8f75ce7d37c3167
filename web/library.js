// What SDL2's audio and events call in the page's runtime, brought in by name.
mergeInto(LibraryManager.library, {
    substations_sdl_runtime__deps: ['$autoResumeAudioContext', '$dynCall'],
    substations_sdl_runtime: function() {},
});
