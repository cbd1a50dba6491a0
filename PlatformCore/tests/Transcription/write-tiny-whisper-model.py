#!/usr/bin/env python3
"""Writes a whisper model with random weights in whisper.cpp's ggml file layout.

The model recognises nothing; it lets tests load a real model file, run the real encoder and decoder on
several threads, cancel them and read the segments back, in a fraction of a second. The shapes are a
multilingual model's (vocabulary 51865, 80 mel bands, 1500 audio positions, F16 weights) at a width of
64 and four layers each, about 8 MB. Fixed seed: the same file on every run.

The decoder's positions are made to steer it, whatever the audio: its first positions point at a few
ordinary word tokens and the later ones at the end-of-text token, so each window's text is a handful
of words and ends there, like a real model's short segment, and a test sees segments quickly.

With --shape base it writes random weights in the shape of a real "base" model instead (width 512,
six layers, about 150 MB): it cannot transcribe either, but the encoder's cost per second of audio is a
real base model's, which the transcription bench measures.

Usage: write-tiny-whisper-model.py [--shape base] OUTPUT
"""
import array
import random
import struct
import sys

N_VOCAB = 51865
N_AUDIO_CTX = 1500
N_TEXT_CTX = 448
SHAPES = {
    # width, heads, layers (whisper.cpp names models by their layer count: 4 is "tiny", 6 "base")
    "tiny-test": (64, 1, 4),
    "base": (512, 8, 6),
}
N_MELS = 80
FTYPE_F16 = 1
N_FFT = 201
BASE_TOKENS = 50257  # the rest (end, start, languages, tasks, timestamps) whisper.cpp names itself
WORD_TOKENS = 40  # the first tokens are words ("w0 " ...), which the bias below favours
END_OF_TEXT_TOKEN = 50257  # in a multilingual vocabulary
WORDS_UNTIL_POSITION = 8  # the prompt takes the first few positions
SPACE_TOKEN = 220  # whisper.cpp looks the blank token up by its text, where real vocabularies keep it


def main(path, shape="tiny-test"):
    global STATE, HEADS, LAYERS
    STATE, HEADS, LAYERS = SHAPES[shape]
    rng = random.Random(20261214)
    out = open(path + ".partial", "wb")

    def i32(*values):
        out.write(struct.pack("<%di" % len(values), *values))

    def tensor(name, shape, values=None, f16=False, scale=0.05):
        # ggml lists dimensions innermost first
        count = 1
        for n in shape:
            count *= n
        if values is None:
            values = [rng.uniform(-scale, scale) for _ in range(count)]
        encoded = name.encode()
        i32(len(shape), len(encoded), 1 if f16 else 0)
        i32(*shape)
        out.write(encoded)
        if values is None and f16 and count > 1 << 20:
            # Large weights: random half floats of magnitude below 1/32, drawn as raw bits.
            for start in range(0, count, 1 << 20):
                n = min(1 << 20, count - start)
                bits = array.array("H", rng.randbytes(2 * n))
                out.write(array.array("H", [(b & 0x81FF) | 0x2400 for b in bits]).tobytes())
            return
        out.write(struct.pack("<%d%s" % (count, "e" if f16 else "f"), *values))

    out.write(struct.pack("<I", 0x67676D6C))  # "ggml"
    i32(N_VOCAB, N_AUDIO_CTX, STATE, HEADS, LAYERS, N_TEXT_CTX, STATE, HEADS, LAYERS, N_MELS, FTYPE_F16)

    i32(N_MELS, N_FFT)
    out.write(struct.pack("<%df" % (N_MELS * N_FFT), *[rng.uniform(0, 0.02) for _ in range(N_MELS * N_FFT)]))

    i32(BASE_TOKENS)
    for i in range(BASE_TOKENS):
        if i == SPACE_TOKEN:
            word = b" "
        elif i < WORD_TOKENS:
            word = ("w%d " % i).encode()
        else:
            word = ("x%d" % i).encode()
        out.write(struct.pack("<I", len(word)))
        out.write(word)

    def layer_norm(prefix):
        tensor(prefix + ".weight", [STATE], [1.0] * STATE)
        tensor(prefix + ".bias", [STATE], [0.0] * STATE)

    def attention(prefix):
        for part in ("query", "key", "value", "out"):
            tensor("%s.%s.weight" % (prefix, part), [STATE, STATE], f16=True)
            if part != "key":
                tensor("%s.%s.bias" % (prefix, part), [STATE])

    def mlp(prefix):
        tensor(prefix + ".mlp.0.weight", [STATE, 4 * STATE], f16=True)
        tensor(prefix + ".mlp.0.bias", [4 * STATE])
        tensor(prefix + ".mlp.2.weight", [4 * STATE, STATE], f16=True)
        tensor(prefix + ".mlp.2.bias", [STATE])

    tensor("encoder.positional_embedding", [STATE, N_AUDIO_CTX])
    tensor("encoder.conv1.weight", [3, N_MELS, STATE], f16=True)
    tensor("encoder.conv1.bias", [1, STATE])
    tensor("encoder.conv2.weight", [3, STATE, STATE], f16=True)
    tensor("encoder.conv2.bias", [1, STATE])
    layer_norm("encoder.ln_post")
    for i in range(LAYERS):
        block = "encoder.blocks.%d" % i
        layer_norm(block + ".mlp_ln")
        mlp(block)
        layer_norm(block + ".attn_ln")
        attention(block + ".attn")

    # Two directions: words, and the end of the text. The positions carry them, far stronger than
    # anything the random layers add, so the last layer norm passes them on to the logits.
    words = [rng.uniform(-1, 1) for _ in range(STATE)]
    end = [rng.uniform(-1, 1) for _ in range(STATE)]
    positions = []
    for position in range(N_TEXT_CTX):
        aim = words if position < WORDS_UNTIL_POSITION else end
        positions.extend(a * 8 for a in aim)
    tensor("decoder.positional_embedding", [STATE, N_TEXT_CTX], positions)
    embedding = []
    for token in range(N_VOCAB):
        if token < WORD_TOKENS:
            embedding.extend(d * 0.5 + rng.uniform(-0.05, 0.05) for d in words)
        elif token == END_OF_TEXT_TOKEN:
            embedding.extend(e * 0.5 for e in end)
        else:
            embedding.extend(rng.uniform(-0.02, 0.02) for _ in range(STATE))
    tensor("decoder.token_embedding.weight", [STATE, N_VOCAB], embedding, f16=True)
    layer_norm("decoder.ln")
    for i in range(LAYERS):
        block = "decoder.blocks.%d" % i
        layer_norm(block + ".mlp_ln")
        mlp(block)
        layer_norm(block + ".attn_ln")
        attention(block + ".attn")
        layer_norm(block + ".cross_attn_ln")
        attention(block + ".cross_attn")

    out.close()
    import os
    os.replace(path + ".partial", path)


if __name__ == "__main__":
    arguments = sys.argv[1:]
    chosen = "tiny-test"
    if len(arguments) == 3 and arguments[0] == "--shape" and arguments[1] in SHAPES:
        chosen = arguments[1]
        arguments = arguments[2:]
    if len(arguments) != 1:
        sys.exit(__doc__)
    main(arguments[0], chosen)
