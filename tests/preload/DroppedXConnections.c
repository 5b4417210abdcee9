/* Preloaded into the game by the test of a start on an X server that drops connections:
 * the first NOX_DROP_X_CONNECTIONS connections the process opens to an X display fail as
 * one that the server dropped while it was being set up does. The others are made as
 * usual. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <xcb/xcb.h>

xcb_connection_t* xcb_connect(const char* displayname, int* screenp)
{
    static int dropped = 0;
    typedef xcb_connection_t* (*Connect)(const char*, int*);
    typedef xcb_connection_t* (*ConnectToFd)(int, xcb_auth_info_t*);
    const Connect connect = (Connect)dlsym(RTLD_NEXT, "xcb_connect");
    const char* count = getenv("NOX_DROP_X_CONNECTIONS");
    if (count && dropped < atoi(count))
    {
        ++dropped;
        /* The test counts these lines: a run that dropped nothing proves nothing. */
        fprintf(stderr, "DroppedXConnections: dropped X connection %d\n", dropped);
        /* No socket: the connection comes back in its error state, as libxcb gives it for
         * a set-up the server ended. */
        const ConnectToFd connectToFd = (ConnectToFd)dlsym(RTLD_NEXT, "xcb_connect_to_fd");
        if (connectToFd)
            return connectToFd(-1, NULL);
    }
    return connect ? connect(displayname, screenp) : NULL;
}
