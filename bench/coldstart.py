"""One cold start of a program that reports its start-up moments (see src/app/startupprobe.h):
the page cache emptied where the machine allows it, the program run under /usr/bin/time with
ZERURIRU4_QUIT_WHEN_SHOWN and ZERURIRU4_START_NS set. Used by bench/startup.sh and
bench/pictures.sh."""
import os
import subprocess
import time


def cold():
    subprocess.run(["sync"])
    try:
        with open("/proc/sys/vm/drop_caches", "w") as f:
            f.write("3\n")
    except OSError:
        pass


def start(command):
    """ms to the window shown, ms until everything read at start-up is in (the topics), and
    the peak memory (KiB) of the whole run."""
    cold()
    env = dict(os.environ, ZERURIRU4_QUIT_WHEN_SHOWN="1",
               ZERURIRU4_START_NS=str(time.monotonic_ns()))
    done = subprocess.run(["/usr/bin/time", "-f", "%M"] + command, check=True, env=env,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    lines = done.stderr.strip().splitlines()
    moments = {w[1]: float(w[2]) for w in (l.split() for l in lines) if w[:1] == ["startup"]}
    return moments["shown"], moments["ready"], int(lines[-1])
