// Starts Pinnuvo in the page and says, in Italian, what a pupil or a teacher
// needs to know when it cannot start or has ended. Keeps nothing: no cookie,
// no storage, no request but for the page's own files.
'use strict';

(function () {
    const notice = document.getElementById('notice');
    const message = document.getElementById('message');
    const restart = document.getElementById('restart');
    const screen = document.getElementById('screen');

    function showNotice(text, canRestart) {
        message.textContent = text;
        restart.hidden = !canRestart;
        screen.hidden = true;
        notice.hidden = false;
        if (canRestart)
            restart.focus();
    }

    restart.addEventListener('click', () => location.reload());

    // A tap on a window that a modal window blocks leaves the keyboard's
    // focus on the page itself, where no key reaches the program: it goes
    // back to the window the program has active, so that the keys and the
    // switches go on working.
    function keepKeyboard() {
        if (screen.hidden || document.activeElement !== document.body)
            return;
        const root = document.getElementById('qt-shadow-container')?.shadowRoot;
        root?.querySelector('.qt-window:not(.inactive) canvas.qt-window-content')?.focus();
    }
    for (const event of ['pointerup', 'focusout'])
        document.addEventListener(event, () => setTimeout(keepKeyboard, 0), true);

    async function start() {
        if (typeof WebAssembly !== 'object' || typeof qtLoad !== 'function' ||
            typeof window.pinnuvo_entry !== 'function') {
            showNotice('Questo browser non può avviare Pinnuvo: serve un browser aggiornato ' +
                       '(Chrome, Edge, Firefox o Safari recenti).', false);
            return;
        }
        try {
            await qtLoad({
                qt: {
                    containerElements: [screen],
                    entryFunction: window.pinnuvo_entry,
                    onLoaded: () => {
                        notice.hidden = true;
                        screen.hidden = false;
                    },
                    onExit: end => {
                        if (end.crashed)
                            showNotice('Pinnuvo si è fermato per un errore.', true);
                        else
                            showNotice('Pinnuvo è terminato.', true);
                    },
                },
            });
        } catch (error) {
            console.error(error);
            showNotice('Pinnuvo non è riuscito a partire in questo browser.', true);
        }
    }

    window.addEventListener('load', start);
})();
