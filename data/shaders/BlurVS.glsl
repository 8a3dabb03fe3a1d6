// Full-screen steps of the glow: pass the quad's texture coordinate on.
void main() {
  gl_TexCoord[0] = gl_MultiTexCoord0;
  gl_Position = ftransform();
}
